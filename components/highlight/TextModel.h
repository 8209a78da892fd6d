// The text model of the highlighting control: lines joined with CR LF after every line (the
// last one too), absolute indexes into that joined text, caret positions and the split rule.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

class TLineStore;

// Lines as a plain sequence: every conversion over it walks the lines from the first one. The
// functions below take either this or the control's store, which finds lines and starts at once;
// both give the same results.
using TLineSpan = std::span<const AnsiString>;

// Length of the joined text: the sum of (line length + 2).
int64_t JoinedLength(TLineSpan lines);
AnsiString JoinLines(TLineSpan lines);

// Splits at every CR LF pair, lone CR and lone LF; a break at the very end starts no further line,
// so the empty text gives no line at all.
std::vector<AnsiString> SplitText(std::string_view text);

// Absolute index to (column, line): the first line whose length + 2 is at least the remaining
// index takes it, so a line's start reads as the end of the line before plus 2; an index past the
// text gives (0, 0), a negative one a negative column on line 0.
TPoint IndexToCaret(TLineSpan lines, int32_t index);
TPoint IndexToCaret(const TLineStore& lines, int32_t index);
// (column, line) to absolute index: the column plus the joined lengths of the lines before
// min(line, line count); the column is not checked against the line.
int32_t CaretToIndex(TLineSpan lines, int32_t column, int32_t line);
int32_t CaretToIndex(const TLineStore& lines, int32_t column, int32_t line);

// The joined text's bytes [from, to), clipped to the text.
AnsiString TextRange(TLineSpan lines, int64_t from, int64_t to);
AnsiString TextRange(const TLineStore& lines, int64_t from, int64_t to);

// What replacing the joined text's bytes [from, to) (clipped) with `text` and splitting the result
// again does to the lines: lines [First, First + Count) become `Lines`. Lines hold no CR or LF, so
// the lines outside the touched ones keep their text. A result without any line is one empty line.
struct TLineSplice {
    int First = 0;
    int Count = 0;
    std::vector<AnsiString> Lines;
};
TLineSplice SpliceText(TLineSpan lines, int64_t from, int64_t to, std::string_view text);
TLineSplice SpliceText(const TLineStore& lines, int64_t from, int64_t to, std::string_view text);

KIV_API_END
