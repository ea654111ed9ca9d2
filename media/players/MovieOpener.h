#pragma once
// The movie element's opener: a movie with a path plays in a tiled movie form of its own.
#include "media/core/MediaOpeners.h"

void OpenMovie(const TElementOpening& opening);
