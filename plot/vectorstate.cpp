#include "plot/vectorstate.h"

#if defined(__x86_64__) || defined(__i386__)

void ClearUpperVectorState() {
    // Asked once: the instruction exists only where the processor has AVX.
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx)
        __asm__ volatile("vzeroupper" ::: "memory");
}

#else

void ClearUpperVectorState() {}

#endif
