// How many CPUs this process may run on: the ones its affinity mask allows (taskset, a
// container's cpuset), not every one the machine has, so that work split for side-by-side
// threads makes no more threads than can run at once. At least 1; read once, at first use.
#pragma once

namespace engine {

unsigned UsableCpuCount();

}  // namespace engine
