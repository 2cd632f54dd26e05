#pragma once

// Raises this process's soft limit of open file descriptors to its hard
// limit. The default soft limit (1,024 on most desktops) is run out by a
// flood of connections long before the hard limit would be; a program that
// serves the network calls this first thing in main(). True when the soft
// limit now equals the hard one.
bool raiseDescriptorLimit();
