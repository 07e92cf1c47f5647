// How the process's heap treats the large buffers of pictures. A fresh page costs a fault
// the first time it is written, and on the machines the game runs on a fault costs
// microseconds: a 1280 x 800 picture is a thousand of them. By default the C library gives
// every buffer of more than 128 KiB its own mapping and returns it to the system when it is
// freed, and worker threads allocate from heaps of their own, so each decoded picture, each
// texture and each label surface is made of fresh pages, and memory a worker freed is never
// reused by the frame thread. KeepFreedMemory makes the large buffers come from one heap
// that keeps what is freed, so a scene's next buffers reuse pages already in place;
// GiveBackFreeMemory returns what is free once a scene has gone, so the process holds what
// its live scene uses rather than the most it ever used.
//
// (Bringing the first scene's pages in ahead on worker threads was tried and measured: the
// faults only moved to other threads, which fought the frame thread for the same locks; it
// cost more CPU than it saved wall time, and doubled the start scene's resident memory.)
#pragma once

namespace engine {

class Heap {
public:
    // Before any other thread starts (the heap count is fixed when a thread first allocates).
    static void KeepFreedMemory();
    static void GiveBackFreeMemory();
    // SDL's buffers of nearly 2 MiB and more (the software renderer's frame and the textures
    // of backgrounds and sprite sheets, which SDL clears as it makes them) on the system's
    // 2 MiB pages where it offers them: one fault for each 2 MiB instead of 512. Before SDL
    // allocates anything; a buffer SDL frees goes back to the system at once.
    static void PutSdlBuffersOnLargePages();
};

}  // namespace engine
