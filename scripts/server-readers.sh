#!/usr/bin/env bash
# Gives the readers of a book shared on a Firebird server a login of their own with only the
# rights the reader needs: reading the book, and keeping marks in the users database (its tables
# of marks, the table of readers and its generators). Never the server's administrator.
#
#   ISC_PASSWORD=<administrator's password> bash scripts/server-readers.sh \
#       <server>:<book file> <server>:<users database file> [login]
#
# The administrator's login (ISC_USER, default SYSDBA, and ISC_PASSWORD) is read from the
# environment, and the readers' new password from the standard input (asked for on a terminal):
# neither appears in a command line or in a file. The login (default LECTOR) is made or given the
# new password; the users database gets the table of readers and the numbering of visits when it
# lacks them.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '5,7p' "$0" >&2; exit 2; }
book=$1 users=$2 login=${3:-LECTOR}
[[ $login =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || { echo "Login names are letters, digits and _: $login" >&2; exit 2; }
login=${login^^}
: "${ISC_PASSWORD:?give the password of the server administrator in ISC_PASSWORD}"
export ISC_USER=${ISC_USER:-SYSDBA}
if [ -t 0 ]; then read -r -s -p "Contraseña de $login: " password && echo >&2; else IFS= read -r password; fi
[ -n "$password" ] || { echo "No password for $login" >&2; exit 2; }
quoted=${password//\'/\'\'}

run() { isql-fb -q -bail "$1" >/dev/null; }

# The login, on the server's security database, through the book's connection.
run "$book" <<SQL
CREATE OR ALTER USER $login PASSWORD '$quoted';
COMMIT;
SQL

# The book: read every table, and its version.
run "$book" <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE name VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS
      WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 AND RDB\$VIEW_BLR IS NULL INTO :name DO
    EXECUTE STATEMENT 'GRANT SELECT ON "' || name || '" TO USER $login';
END^
SET TERM ; ^
GRANT EXECUTE ON PROCEDURE GET_GENERATOR TO USER $login;
COMMIT;
SQL

# The users database: the table of readers where an earlier one lacks it, then the rights.
run "$users" <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'USUARIO')) THEN
    EXECUTE STATEMENT 'CREATE TABLE usuario (codigo INTEGER NOT NULL PRIMARY KEY, nombre VARCHAR(250) NOT NULL UNIQUE)';
  IF (NOT EXISTS(SELECT 1 FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME = 'GEN_USUARIO')) THEN
    EXECUTE STATEMENT 'CREATE SEQUENCE gen_usuario START WITH 1';
  IF (NOT EXISTS(SELECT 1 FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME = 'GEN_BLOQUE_VISITADO')) THEN
    EXECUTE STATEMENT 'CREATE SEQUENCE gen_bloque_visitado';
  IF (NOT EXISTS(SELECT 1 FROM RDB\$RELATION_FIELDS
                 WHERE RDB\$RELATION_NAME = 'BLOQUE_VISITADO' AND RDB\$FIELD_NAME = 'ORDEN')) THEN
    EXECUTE STATEMENT 'ALTER TABLE bloque_visitado ADD orden INTEGER';
END^
SET TERM ; ^
COMMIT;
GRANT SELECT, INSERT, UPDATE, DELETE ON postit TO USER $login;
GRANT SELECT, INSERT, UPDATE, DELETE ON punto_lectura TO USER $login;
GRANT SELECT, INSERT, UPDATE ON bloque_dos TO USER $login;
GRANT SELECT, INSERT, UPDATE ON bloque_visitado TO USER $login;
GRANT SELECT, INSERT ON usuario TO USER $login;
GRANT USAGE ON SEQUENCE gen_usuario TO USER $login;
GRANT USAGE ON SEQUENCE gen_bloque_visitado TO USER $login;
GRANT EXECUTE ON PROCEDURE GET_GENERATOR TO USER $login;
GRANT USAGE ON SEQUENCE gen_postit TO PROCEDURE GET_GENERATOR;
GRANT USAGE ON SEQUENCE gen_punto_lectura TO PROCEDURE GET_GENERATOR;
COMMIT;
SQL

cat <<TEXT
The readers of this book log in as $login. In the reader's Libro.cfg:
  Database.UserName=$login
  Usuarios.UserName=$login
  Database.Password and Usuarios.Password: the password just given.
TEXT
