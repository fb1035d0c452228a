/*
 * Zero or negative durations return at once; cast to unsigned, -1 would become a huge wait.
 */
#include "SleepMs.h"

#include <QThread>

void SleepMs(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
