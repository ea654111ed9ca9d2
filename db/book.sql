/* The book database: everything a book shows. Codes are 32-bit integers; flag and option
   words are INTEGER and read back bit for bit (a word with bit 31 set is stored negative).
   Contents are binary blobs; their format belongs to the element type that reads them. */

CREATE TABLE libro (
  codigo        INTEGER NOT NULL PRIMARY KEY,
  nombre        VARCHAR(250),
  estilo        INTEGER DEFAULT 0,
  opciones      INTEGER DEFAULT 0,
  orden         INTEGER DEFAULT 0,
  pagina_inicio INTEGER DEFAULT 0,
  pagina_volver INTEGER DEFAULT 0
);

/* seccion = 0 for a top-level section; numerar is the numbering word of the section. */
CREATE TABLE seccion (
  codigo   INTEGER NOT NULL PRIMARY KEY,
  libro    INTEGER NOT NULL,
  seccion  INTEGER DEFAULT 0,
  nombre   VARCHAR(250),
  estilo   INTEGER DEFAULT 0,
  orden    INTEGER DEFAULT 0,
  numerar  INTEGER DEFAULT 0,
  opciones INTEGER DEFAULT 0
);
CREATE INDEX seccion_libro ON seccion (libro);

CREATE TABLE bloque (
  codigo      INTEGER NOT NULL PRIMARY KEY,
  nombre      VARCHAR(250),
  descripcion VARCHAR(2000),
  tipo        INTEGER DEFAULT 0,
  opciones    INTEGER DEFAULT 0
);

/* A page shows one block, with optional header and footer blocks placed on it. */
CREATE TABLE pagina (
  codigo      INTEGER NOT NULL PRIMARY KEY,
  bloque      INTEGER NOT NULL,
  seccion     INTEGER DEFAULT 0,
  orden       INTEGER DEFAULT 0,
  alias       VARCHAR(250),
  cab_pagina  INTEGER DEFAULT 0,
  cab_coorx   INTEGER DEFAULT 0,
  cab_coory   INTEGER DEFAULT 0,
  cab_flags   INTEGER DEFAULT 3,
  pie_pagina  INTEGER DEFAULT 0,
  pie_coorx   INTEGER DEFAULT 0,
  pie_coory   INTEGER DEFAULT 0,
  pie_flags   INTEGER DEFAULT 3,
  propiedades BLOB SUB_TYPE 0,
  opciones    INTEGER DEFAULT 0
);
CREATE INDEX pagina_seccion ON pagina (seccion);
CREATE INDEX pagina_alias ON pagina (alias);

CREATE TABLE categoria (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nombre VARCHAR(250)
);

CREATE TABLE elemento (
  codigo      INTEGER NOT NULL PRIMARY KEY,
  nombre      VARCHAR(250),
  tipo_elem   INTEGER DEFAULT 0,
  opciones    INTEGER DEFAULT 0,
  ruta        VARCHAR(1000),
  descripcion VARCHAR(2000),
  categoria   INTEGER DEFAULT 0,
  contenido   BLOB SUB_TYPE 0
);
CREATE INDEX elemento_nombre ON elemento (nombre);
CREATE INDEX elemento_tipo ON elemento (tipo_elem);

/* Placement of an element on a block; flags is the placement word. */
CREATE TABLE bloque_elemento (
  codigo   INTEGER NOT NULL PRIMARY KEY,
  bloque   INTEGER NOT NULL,
  elemento INTEGER NOT NULL,
  orden    INTEGER DEFAULT 0,
  coorx    INTEGER DEFAULT 0,
  coory    INTEGER DEFAULT 0,
  ancho    INTEGER DEFAULT 0,
  altura   INTEGER DEFAULT 0,
  flags    INTEGER DEFAULT 0,
  llamapag INTEGER DEFAULT 0,
  llamaele INTEGER DEFAULT 0,
  marco    INTEGER DEFAULT 0
);
CREATE INDEX bloque_elemento_bloque ON bloque_elemento (bloque);

/* A file attached to element "elemento"; its content is the element "archivo". */
CREATE TABLE archivo (
  codigo   INTEGER NOT NULL PRIMARY KEY,
  elemento INTEGER NOT NULL,
  archivo  INTEGER NOT NULL,
  nombre   VARCHAR(250)
);
CREATE INDEX archivo_elemento ON archivo (elemento);
CREATE INDEX archivo_archivo ON archivo (archivo);

CREATE TABLE marco (
  codigo    INTEGER NOT NULL PRIMARY KEY,
  contenido BLOB SUB_TYPE 0
);

CREATE TABLE script (
  codigo    INTEGER NOT NULL PRIMARY KEY,
  nombre    VARCHAR(250),
  syntax    VARCHAR(40),
  contenido BLOB SUB_TYPE 0
);

CREATE TABLE estilo (
  codigo    INTEGER NOT NULL PRIMARY KEY,
  nombre    VARCHAR(250),
  guid      VARCHAR(64),
  contenido BLOB SUB_TYPE 0
);

CREATE TABLE fuente (
  codigo    INTEGER NOT NULL PRIMARY KEY,
  guid      VARCHAR(64),
  archivo   VARCHAR(250),
  contenido BLOB SUB_TYPE 0
);

CREATE TABLE idioma (
  codigo    INTEGER NOT NULL PRIMARY KEY,
  guid      VARCHAR(64),
  contenido BLOB SUB_TYPE 0
);

CREATE TABLE diccionario (
  codigo     INTEGER NOT NULL PRIMARY KEY,
  palabra    VARCHAR(250),
  definicion BLOB SUB_TYPE TEXT,
  llamapag   INTEGER DEFAULT 0,
  llamaele   INTEGER DEFAULT 0
);

CREATE TABLE examen (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nombre VARCHAR(250)
);

CREATE TABLE pregunta (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nombre VARCHAR(250)
);

CREATE TABLE pregunta_examen (
  codigo   INTEGER NOT NULL PRIMARY KEY,
  examen   INTEGER NOT NULL,
  pregunta INTEGER NOT NULL,
  orden    INTEGER DEFAULT 0
);

/* Placement of an element on a question page, as bloque_elemento does for blocks. */
CREATE TABLE pregunta_elemento (
  codigo   INTEGER NOT NULL PRIMARY KEY,
  pregunta INTEGER NOT NULL,
  elemento INTEGER NOT NULL,
  orden    INTEGER DEFAULT 0,
  coorx    INTEGER DEFAULT 0,
  coory    INTEGER DEFAULT 0,
  ancho    INTEGER DEFAULT 0,
  altura   INTEGER DEFAULT 0,
  flags    INTEGER DEFAULT 0,
  llamapag INTEGER DEFAULT 0,
  llamaele INTEGER DEFAULT 0,
  marco    INTEGER DEFAULT 0
);

/* Generator 0 is the schema version the reader accepts (0x10007); the book hands out no
   other values, so every other number gives 0. */
SET TERM ^ ;
CREATE PROCEDURE GET_GENERATOR (GEN INTEGER) RETURNS (VAL INTEGER)
AS
BEGIN
  VAL = 0;
  IF (GEN = 0) THEN VAL = 65543;
END^
SET TERM ; ^
