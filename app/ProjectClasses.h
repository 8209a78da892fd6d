// Registers every component class of the project with the class registry (form reading, kivform).
#pragma once

void RegisterProjectClasses();
