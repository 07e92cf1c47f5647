// Where start-up goes: with DUO_STARTUP_PHASES set in the environment, each phase the shell
// passes on the way to the first frame writes one line on stderr with the wall time since the
// first phase (main), the CPU time of all its threads since the process began (the first line
// shows what the dynamic loader and the static constructors took) and its page faults so
// far, such as
//     start-up: renderer   wall   3.81 ms  cpu  10.40 ms  faults 3210
// Without it a phase costs one test of a flag.
#pragma once

namespace host {

void StartupPhase(const char* name);

}  // namespace host
