#pragma once

#include "Kit/Drawing/Geometry.h"

namespace lumaret {

// The geometry of the pad and the computer body around it, in millimetres.
// The defaults are the built-in pad the drawings show.
struct PadModel {
    Size glass{160.1, 99.8};
    // The touch-sensitive area, centred on the glass.
    Size sensor{157.8, 97.8};
    double padRadius = 12.5;
    double slabThickness = 4;
    // From the deck's front edge to the glass's front edge.
    double padFront = 14;
    double deckWidth = 341.2;
    double deckDepth = 248.1;
    double deckThickness = 20;
    double deckCorner = 12;
    // The thumb scoop in the deck's front edge: its width, how far it reaches
    // back into the top, how far it cuts down into the front face, and the
    // length of its rounded ends.
    double scoopWidth = 86.5;
    double scoopDepth = 6.8;
    double scoopCut = 12.1;
    double scoopEnds = 9.6;

    // The sensor's offset inside the glass.
    Point sensorOrigin() const {
        return {(glass.width - sensor.width) / 2, (glass.height - sensor.height) / 2};
    }

    bool operator==(const PadModel&) const = default;
};

} // namespace lumaret
