#pragma once
// The book window's openers of element types: each type the reader opens itself is one
// registration line in RegisterElementOpeners; the media module's types open through the
// openers it registers (media/core/MediaOpeners.h).
class TWndLibro;

void RegisterElementOpeners(TWndLibro& book);
