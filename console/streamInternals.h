// What the stream routines share among themselves and nobody else needs.
#pragma once

#include "console/TextStream.h"

// Copied into textOptions by every automatic open.
extern const uint16_t defaultTextOptions;

// Precondition: stream.state is streamClosed.
void openStream(TextStream& stream, StreamState newState);

int32_t doNothing(TextStream& stream);
