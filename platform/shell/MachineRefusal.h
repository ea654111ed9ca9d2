#pragma once
// The machine's refusals that a program meets beside the failures of its own work: no more files
// it may open, no more processes or threads for its user, no memory left, no shared memory in
// /dev/shm. Each is said in the user's words with its own cause, never as another one (a program
// "not installed", a damaged file).
#include <QString>

// The cause a system error number gives when it is one of these refusals, as a clause to stand
// inside a longer message; empty for an error of another kind. EAGAIN is the refusal of a new
// process or thread.
QString RefusalCause(int error);

// The refusal the machine makes this process now, tried with what starting a program or a thread
// takes (memory, a few descriptors, a thread); empty when it makes none of them.
QString RefusalNow();

// The refusal of a program or a thread that needs about the tasks given (its threads and
// processes) and failed: what the machine refuses now, else this user's process limit (ulimit -u)
// when the user's tasks leave fewer than those under it (the one that failed has freed its place);
// empty when neither shows.
QString StartRefusal(int tasks);

// Why /dev/shm, where a web page's drawing is shared with the program that shows it, can take no
// more; empty when it can.
QString SharedMemoryFault();
