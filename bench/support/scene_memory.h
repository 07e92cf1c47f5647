// bench_scenes --memory [PAIRS]: the resident memory of the real game, scene by scene,
// against the bare window's (duo_bare_window), as two processes run in turn.
//
// Each game run is duoscope headless with a script that goes the way a player does - the
// start scene, the splash, the main menu, the package board, a package's levels, its first
// level in play, then back to the board and into the catalogue - and lets each scene settle
// for two seconds of game time before its `memory` step; each bare-window run shows its one
// frame and reports the same figures. Every run gets a storage folder of its own (a first
// play, as on a new machine) and a catalogue address where nothing answers. The pairs
// alternate which side runs first. Prints each pair, then per scene the resident size and
// its ratio to the bare window's resident size, and the peak of the run through start, menu,
// board, levels and play against the bare window's peak: median [quartiles] (extremes).
#pragma once

namespace bench {

int RunMemoryComparison(int pairs);

}  // namespace bench
