// Start-up of the host utilities.
#pragma once

// Runs once when the application has finished launching, before the program
// thread starts: makes the calling thread the main thread and seeds the
// secondary random generator from the clock.
void initqvtools();

// Returns the utilities' process-wide state to its start (tests).
void utilities_Reset();
