// Work that runs in the background for minutes on a large project (the
// memory's index, the spelling pass) gives the window's thread the cores it
// needs first: with two cores and three threads wanting them, a command
// would otherwise run at two thirds of its speed.
#pragma once

// Lowers the calling thread's priority for good; true when the system let it.
// Linux keeps a nice value for each thread; elsewhere this does nothing.
bool YieldToForeground();
