/* The users database: what the reader adds to a book. bloque columns hold page codes
   (pagina.codigo of the book database); usuario is the reader's user number. */

CREATE TABLE postit (
  codigo  INTEGER NOT NULL PRIMARY KEY,
  usuario INTEGER NOT NULL,
  bloque  INTEGER NOT NULL,
  titulo  VARCHAR(250),
  texto   BLOB SUB_TYPE TEXT,
  fecha   TIMESTAMP,
  coorx   INTEGER DEFAULT 0,
  coory   INTEGER DEFAULT 0
);
CREATE INDEX postit_bloque ON postit (bloque, usuario);

CREATE TABLE punto_lectura (
  codigo  INTEGER NOT NULL PRIMARY KEY,
  usuario INTEGER NOT NULL,
  bloque  INTEGER NOT NULL,
  nombre  VARCHAR(250),
  fecha   TIMESTAMP,
  coorx   INTEGER DEFAULT 0,
  coory   INTEGER DEFAULT 0
);
CREATE INDEX punto_lectura_bloque ON punto_lectura (bloque, usuario);

CREATE TABLE bloque_dos (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nombre VARCHAR(250)
);

/* orden numbers the visits as they were made (gen_bloque_visitado), whatever the clock said;
   visits a database kept before it had the column have none. */
CREATE TABLE bloque_visitado (
  bloque   INTEGER NOT NULL,
  usuario  INTEGER NOT NULL,
  fecha    TIMESTAMP,
  visitado INTEGER DEFAULT 0,
  orden    INTEGER,
  PRIMARY KEY (usuario, bloque)
);
CREATE INDEX bloque_visitado_fecha ON bloque_visitado (usuario, fecha);

/* The readers of a users database that a server keeps for several users, by their login name on
   their machine; each one's marks carry its codigo. A users database of one user's own keeps its
   marks under user 1 and leaves this table empty; no reader gets 1, which the marks of every
   reader carried before readers were told apart. */
CREATE TABLE usuario (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nombre VARCHAR(250) NOT NULL UNIQUE
);
CREATE SEQUENCE gen_usuario START WITH 1;

CREATE SEQUENCE gen_postit;
CREATE SEQUENCE gen_punto_lectura;
CREATE SEQUENCE gen_bloque_visitado;

/* Generator 0 is the schema version the reader accepts (0x10005); 203 hands out post-it
   codes, 204 reading-point codes; any other number gives 0, which callers take as failure. */
SET TERM ^ ;
CREATE PROCEDURE GET_GENERATOR (GEN INTEGER) RETURNS (VAL INTEGER)
AS
BEGIN
  VAL = 0;
  IF (GEN = 0) THEN VAL = 65541;
  ELSE IF (GEN = 203) THEN VAL = GEN_ID(gen_postit, 1);
  ELSE IF (GEN = 204) THEN VAL = GEN_ID(gen_punto_lectura, 1);
END^
SET TERM ; ^
