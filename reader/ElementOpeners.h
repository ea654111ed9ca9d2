#pragma once
// The book window's openers of element types: each type that opens is one registration line in
// RegisterElementOpeners.
class TWndLibro;

void RegisterElementOpeners(TWndLibro& book);
