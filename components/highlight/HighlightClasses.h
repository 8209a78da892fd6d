// Registers the highlighting components with the class registry.
#pragma once

void RegisterHighlightClasses();
