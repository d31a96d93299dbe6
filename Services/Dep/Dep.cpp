/*
 * The answer comes from the argument alone; no system call happens.
 */
#include "Services/Dep/Dep.h"

int ProcessSetDepPolicy(int enable) {
    return enable ? 1 : 0;
}
