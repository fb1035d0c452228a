/*
 * Scales a design length by 0.8, rounded: 250 gives 200, 3 gives 2.
 */
#include "Px.h"

#include <QtGlobal>

int Px(int designPixels) {
    return qRound(designPixels * 0.8);
}
