// Registers the form designer and its elements with the class registry.
#pragma once

void RegisterDesignerClasses();
