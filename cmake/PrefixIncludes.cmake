# Copies the header INPUT to OUTPUT with its project includes under the kiv/ prefix:
# #include "platform/..." becomes #include "kiv/platform/...", and so for components/.
file(READ ${INPUT} text)
string(REGEX REPLACE "#include \"(platform|components)/" "#include \"kiv/\\1/" text "${text}")
file(WRITE ${OUTPUT} "${text}")
