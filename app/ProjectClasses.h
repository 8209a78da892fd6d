// Registers every component class of the project with the class registry, the form classes of
// its programs among them (form reading, kivform).
#pragma once

void RegisterProjectClasses();
