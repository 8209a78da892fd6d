// Registers the value list with the class registry.
#pragma once

void RegisterValueListClasses();
