#pragma once
// The demo book's dictionary and media index: a few dozen words (with accented and "ñ"
// initials) that link to pages and elements, a page that marks some of them in its text
// (page 340, "Palabras del diccionario", alias "diccionario", outside the sections), and movies,
// Flash animations and web files in categories for the animations index. Runs after the media
// page, whose video it shares.
class TIBSQL;

void FillDemoDictionary(TIBSQL& sql);
