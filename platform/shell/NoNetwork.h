#pragma once
// Programs the reader starts on a book's content (the web helper, the office suite) run in a
// network of their own that has no interface up: whatever the content asks for, by whatever way
// the program would open a connection, it reaches no host, this machine's included. Unix sockets
// named by a path still connect (the display, the sound server, a socket handed over at the
// start); abstract ones belong to the network and do not.
#include <QtGlobal>

// Moves the calling process into a network of its own. Meant for the child between fork and exec
// (QProcess::setChildProcessModifier): it makes system calls only. Without the privilege, a user
// namespace of the process's own gives it, with the process's user and group kept as they are.
// False where the system allows neither: the process then keeps the machine's network.
bool LeaveNetwork() noexcept;

// Whether the process of that id is in the network of this process: false for one in a network
// of its own, and for one that has ended.
bool SharesNetwork(qint64 pid);
