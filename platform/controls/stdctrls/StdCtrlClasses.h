// Registers the standard controls with the class registry.
#pragma once

void RegisterStdCtrlClasses();
