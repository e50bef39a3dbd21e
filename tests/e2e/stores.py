"""Where the road finds the stock record behind the program's back: the bytes another workstation
or a support engineer would read, and the change another workstation makes meanwhile.

The folder store reads the data folder's files. The database store reads the tables of a fresh
database of its own on the tests' PostgreSQL server (RADU2_TEST_PG, as scripts/start-postgres.sh
writes it), made when the road starts and dropped when it ends; it gives its text in the files'
code page, Windows-1252, so both stores are compared with the same bytes."""

import os
import re
import secrets
import subprocess


class FolderStore:
    name = "folder"

    def __init__(self, site):
        self.data = os.path.join(site, "Data")

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        return False

    def file(self, name):
        with open(os.path.join(self.data, name), "rb") as file:
            return file.read()

    def stock(self, code):
        return self.file(code)

    def log(self):
        return self.file("eod")

    def history(self, day):
        return self.file(f"History/{day:%Y-%m-%d}.eod")

    def replace_stock(self, code, content):
        with open(os.path.join(self.data, code), "wb") as file:
            file.write(content)


def connection_settings(connection):
    """The keywords of a libpq connection string, its values unquoted."""
    settings = {}
    for keyword, value in re.findall(r"(\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S+)", connection):
        if value.startswith("'"):
            value = re.sub(r"\\(.)", r"\1", value[1:-1])
        settings[keyword] = value
    return settings


class DatabaseStore:
    name = "database"

    def __init__(self, server):
        self.server = server
        settings = connection_settings(server)
        self.host, self.port, self.user = settings["host"], settings["port"], settings["user"]
        self.database = f"radu2_road_{os.getpid()}_{secrets.token_hex(4)}"

    def __enter__(self):
        self.psql(self.server, f"CREATE DATABASE {self.database}")
        return self

    def __exit__(self, *failure):
        # Forced, so a program the road had to abandon holds no connection that keeps it.
        self.psql(self.server, f"DROP DATABASE {self.database} WITH (FORCE)")
        return False

    def psql(self, connection, script, **variables):
        """Runs the script, stopping at its first error, and returns what it printed, unaligned and
        without headings."""
        command = ["psql", "-X", "-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-d", connection]
        for name, value in variables.items():
            command += ["-v", f"{name}={value}"]
        done = subprocess.run(command, input=script, capture_output=True, text=True,
                              env=dict(os.environ, PGCONNECT_TIMEOUT="10"))
        if done.returncode != 0:
            raise RuntimeError(f"psql failed on {script!r}: {done.stderr.strip()}")
        return done.stdout

    def text(self, query, **variables):
        """The one text value the query gives (none: empty), in the files' code page. Read as hex,
        so no CR, LF or blank of it is taken for psql's own."""
        found = self.psql(f"{self.server} dbname={self.database}",
                          f"SELECT encode(convert_to(coalesce(({query}), ''), 'UTF8'), 'hex');",
                          **variables)
        return bytes.fromhex(found.strip()).decode("utf-8").encode("cp1252")

    def settings_file(self):
        """The bytes the set-up keeps in the settings file "database" for this server, as typed
        into the dialog with the TLS choice left at its first."""
        return (f"host={self.host}\r\nport={self.port}\r\ndbname={self.database}\r\n"
                f"user={self.user}\r\nsslmode=prefer\r\nconnect_timeout=10\r\n").encode()

    def stock(self, code):
        return self.text("SELECT string_agg(line || E'\\r\\n', '' ORDER BY position) FROM radu2.lines "
                         "WHERE name = :'code'", code=code)

    def log(self):
        return self.text("SELECT string_agg(record, '' ORDER BY id) FROM radu2.log_records "
                         "WHERE history_day IS NULL")

    def history(self, day):
        return self.text("SELECT string_agg(record, '' ORDER BY clearing, id) FROM radu2.log_records "
                         "WHERE history_day = :'day'", day=f"{day:%Y-%m-%d}")

    def replace_stock(self, code, content):
        """Another workstation's change of the code's lines: under the code's lock, as a
        workstation changes them."""
        lines = content.decode("cp1252").split("\r\n")[:-1]
        self.psql(f"{self.server} dbname={self.database}",
                  "BEGIN;\n"
                  "SELECT 1 FROM radu2.stocks WHERE name = :'code' FOR UPDATE;\n"
                  "DELETE FROM radu2.lines WHERE name = :'code';\n"
                  "INSERT INTO radu2.lines (name, position, line) "
                  "SELECT :'code', position, line FROM unnest(string_to_array(:'lines', E'\\n')) "
                  "WITH ORDINALITY AS t(line, position);\n"
                  "COMMIT;\n",
                  code=code, lines="\n".join(lines))
