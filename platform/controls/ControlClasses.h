// Registers TForm and the component model's classes with the class registry.
#pragma once

void RegisterControlClasses();
