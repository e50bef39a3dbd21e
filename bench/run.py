#!/usr/bin/env python3
"""Runs each of the program's operations and its named peer as whole processes, in turn, and
prints the ratio program / peer as min / median / max over the pairs, with the medians of each.

    bench/run.py [--tool build/test/bench/radu2_bench] [--sizes 2000,20000,200000] [--pairs 7]
                 [--work /tmp/radu2-bench] [--only TEXT] [--against OLD_TOOL]

Then the backup, and a year of history: a batch trace and clearing the log into the history.
Then the same warehouses on a PostgreSQL server of the bench's own (scripts/start-postgres.sh,
its cluster in the work folder, stopped at the end): a stock change beside psql's minimal
transactions, a lookup beside pgbench's one SELECT, the stock lines and the complete stock list
beside psql's COPY of the lines, and ten workstations changing codes of their own at once beside
pgbench's ten clients.
Each row also gives the median peak memory of the program's runs and of the peer's.
Warehouses are generated once into the work folder and kept for later runs. Run it on an idle
machine; nothing here is a test.

The operations that show a window or print are run by radu2_bench_gui, beside the tool; the
rest by the tool itself, which loads only the core, as the program has its libraries loaded long
before any of them runs.

With --against, the peer of every operation is the same operation run by another build of the
tool (an older commit's), so the ratio reads new / old.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time

against = ""  # the older tool every operation is paired with, when given


def timed(command, prepare=None):
    """The wall time of one whole run, what it printed, and its peak memory in KiB."""
    if prepare:
        subprocess.run(prepare, check=True)
        # What the preparation left unwritten is not the timed command's to flush.
        subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    # Its output is a figure or a message: it never fills a pipe, so the run is waited for
    # first, for its resource use, and read after.
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    out, err = process.stdout.read(), process.stderr.read()
    process.stdout.close()
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}\n{err}")
    return elapsed, out.strip(), usage.ru_maxrss


def paired(program, peer, pairs, reported=False, prepare=(None, None)):
    """Program and peer in turn, the order swapped each pair so neither always runs warm. Each
    may have an untimed command that prepares its run. Returns the medians of each, the ratios
    and the medians of each one's peak memory (KiB)."""
    if against:
        peer, prepare = [against] + program[1:], (prepare[0], prepare[0])
    ours, theirs, our_peaks, their_peaks = [], [], [], []
    for pair in range(pairs):
        order = [(program, ours, our_peaks, prepare[0]), (peer, theirs, their_peaks, prepare[1])]
        if pair % 2:
            order.reverse()
        for command, times, peaks, before in order:
            elapsed, output, peak = timed(command, before)
            times.append(float(output) / 1e6 if reported else elapsed)
            peaks.append(peak)
    ratios = [a / b for a, b in zip(ours, theirs)]
    return (statistics.median(ours), statistics.median(theirs), ratios,
            (statistics.median(our_peaks), statistics.median(their_peaks)))


def row(name, size, ours, theirs, ratios, peaks):
    def ms(seconds):  # a lookup's fraction of a millisecond keeps its third figure
        return f"{seconds * 1e3:>10.{2 if seconds >= 1e-3 else 3}f}ms"
    return (f"{name:<34}{size:>8}{ms(ours)}{ms(theirs)}   "
            f"{min(ratios):.2f} / {statistics.median(ratios):.2f} / {max(ratios):.2f}"
            f"   {peaks[0] / 1024:.0f} / {peaks[1] / 1024:.0f} MiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default="build/test/bench/radu2_bench")
    parser.add_argument("--sizes", default="2000,20000,200000")
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--work", default="/tmp/radu2-bench")
    parser.add_argument("--only", default="", help="run only the operations whose name holds this")
    parser.add_argument("--backup-sizes", default="20000,100000")
    parser.add_argument("--against", default="", help="another build of the tool to pair with")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    gui_tool = os.path.join(os.path.dirname(tool), "radu2_bench_gui")
    global against
    against = os.path.abspath(args.against) if args.against else ""

    print(f"{'operation':<34}{'codes':>8}{'program':>12}{'peer':>12}   ratio min / median / max"
          f"   peak memory program / peer")
    for size in [int(s) for s in args.sizes.split(",") if s]:
        folder = os.path.join(args.work, f"warehouse-{size}") + "/"
        if not os.path.isdir(folder):
            os.makedirs(folder)
            subprocess.run([tool, "generate", folder, str(size)], check=True)
        rounds = "20"
        figures = [
            ("stock change vs durable change", [tool, "change", folder, rounds],
             [tool, "peer-change", folder, rounds], False),
            ("add new code vs durable change", [tool, "add-new", folder, rounds],
             [tool, "peer-add-new", folder, rounds], False),
            ("first keystroke vs stat+read", [tool, "keystroke", folder, "200"],
             [tool, "peer-keystroke", folder, "200"], True),
            ("complete stock list vs grep -rF", [tool, "complete-list", folder],
             ["grep", "-rF", "A4321", folder], False),
            ("print all locations vs grep -rF", [tool, "all-locations", folder],
             ["grep", "-rF", "A4321", folder], False),
            ("search vs grep -rF", [tool, "search", folder, "A4321"],
             ["grep", "-rF", "A4321", folder], False),
            ("save stock list .xlsx vs print it", [gui_tool, "save-list", folder, "xlsx"],
             [gui_tool, "print-list", folder], False),
            ("save stock list .csv vs print it", [gui_tool, "save-list", folder, "csv"],
             [gui_tool, "print-list", folder], False),
            ("log viewer vs list view + model", [gui_tool, "viewer", folder],
             [gui_tool, "peer-viewer", folder], False),
        ]
        for name, program, peer, reported in figures:
            if args.only not in name or args.only == "backup":
                continue
            ours, theirs, ratios, peaks = paired(program, peer, args.pairs, reported)
            print(row(name, size, ours, theirs, ratios, peaks), flush=True)
    writer_turn_figures(tool, args.work, args.pairs, args.only)
    stocktake_figures(tool, args.work, args.pairs, args.only)
    backup_figures(tool, args.work, [int(s) for s in args.backup_sizes.split(",") if s], args.pairs, args.only)
    btrfs_figures(tool, args.work, args.pairs, args.only)
    history_figures(tool, args.work, args.pairs, args.only)
    # The database store's operations run in a tool of their own, beside this one, which alone
    # loads the database library.
    database_figures(tool + "_db", args.work, [int(s) for s in args.sizes.split(",") if s], args.pairs, args.only)


def writer_turn_figures(tool, work, pairs, only):
    """A second workstation's single changes while another changes back to back, beside the same
    changes with nobody else changing: the median of each run's 20 changes, and the longest. The
    bound is on the waits themselves: at most 1 s at the median and 2 s at the worst."""
    folder = os.path.join(work, "warehouse-2000") + "/"
    if not os.path.isdir(folder):
        os.makedirs(folder)
        subprocess.run([tool, "generate", folder, "2000"], check=True)
    for name, program in (("change while busy vs idle (median)", "busy-change"),
                          ("change while busy vs idle (worst)", "busy-change-worst"),
                          ("change beside a stale mark vs idle", "marked-change")):
        if only not in name or only == "backup":
            continue
        peer = "idle-change-worst" if program.endswith("-worst") else "idle-change"
        ours, theirs, ratios, peaks = paired([tool, program, folder, "20"], [tool, peer, folder, "20"],
                                             pairs, True)
        print(row(name, 2000, ours, theirs, ratios, peaks), flush=True)


def stocktake_figures(tool, work, pairs, only):
    """A stock take of 10,000 lines, each counted one more than expected, applied in one press,
    beside the same 10,000 corrections made one Amend Stock at a time. Each run starts from the
    same copy of a warehouse of 2,000 codes (10,000 lines)."""
    name = "stock take 10,000 vs 10,000 amends"
    if only not in name or only == "backup":
        return
    pristine = os.path.join(work, "stocktake-pristine") + "/"
    if not os.path.isdir(pristine):
        os.makedirs(pristine)
        subprocess.run([tool, "generate", pristine, "2000"], check=True)
    run = os.path.join(work, "stocktake-run") + "/"
    restore = ["sh", "-c", f'rm -rf "{run}" "{work}/stocktake-install" && cp -a "{pristine}" "{run}"']
    ours, theirs, ratios, peaks = paired([tool, "stocktake", run, "10000"], [tool, "amend-each", run, "10000"],
                                         pairs, False, (restore, restore))
    print(row(name, 2000, ours, theirs, ratios, peaks), flush=True)


def history_figures(tool, work, pairs, only):
    """A year of history (365 days of 2,000 records): a batch trace beside grep -rF over the same
    files, and clearing a log of 10,000 records into the history beside cat >> and one fsync."""
    folder = os.path.join(work, "history-year") + "/"
    if not os.path.isdir(folder):
        os.makedirs(folder)
        subprocess.run([tool, "generate-history", folder, "365"], check=True)
    # Clearing grows its day's file run by run: in a folder of its own, so the trace's files stay.
    clearing = os.path.join(work, "history-clear") + "/"
    os.makedirs(clearing, exist_ok=True)
    prepare = [tool, "prepare-clear", clearing, "10000"]
    figures = [
        ("batch trace vs grep -rF", [tool, "trace", folder], ["grep", "-rF", "T4711", folder + "History"], (None, None)),
        ("clear 10,000 records vs cat >>+fsync", [tool, "clear", clearing], [tool, "peer-clear", clearing],
         (prepare, prepare)),
    ]
    for name, program, peer, prepare in figures:
        if only not in name:
            continue
        ours, theirs, ratios, peaks = paired(program, peer, pairs, False, prepare)
        print(row(name, "365 d", ours, theirs, ratios, peaks), flush=True)


def backup_figures(tool, work, sizes, pairs, only):
    """Backup on exit beside cp -a of the same folder: a first backup (with one sync of the
    target), a repeat with nothing changed, and one after 1% of the stock files changed."""
    target = os.path.join(work, "cp-target")
    for size in sizes:
        folder = os.path.join(work, f"backup-warehouse-{size}") + "/"
        if not os.path.isdir(folder):
            os.makedirs(folder)
            subprocess.run([tool, "generate", folder, str(size)], check=True)
        backup = [tool, "backup", folder]
        fresh_target = ["rm", "-rf", target, os.path.join(folder, "Backup")]
        copy = ["cp", "-a", folder, target]
        figures = [
            ("first backup vs cp -a + sync -f", backup,
             ["sh", "-c", f"cp -a '{folder}' '{target}' && sync -f '{target}'"], fresh_target, ["rm", "-rf", target]),
            ("unchanged backup vs cp -a", backup, copy, ["true"], ["rm", "-rf", target]),
            ("backup after 1% changed vs cp -a", backup, copy, [tool, "change-some", folder, "1"], ["rm", "-rf", target]),
        ]
        subprocess.run(backup, check=True, stdout=subprocess.DEVNULL)
        for name, program, peer, prepare_ours, prepare_peer in figures:
            if only not in name:
                continue
            ours, theirs, ratios, peaks = paired(program, peer, pairs, False, (prepare_ours, prepare_peer))
            print(row(name, size, ours, theirs, ratios, peaks), flush=True)


def btrfs_figures(tool, work, pairs, only):
    """A first backup of 20,000 codes on btrfs, where copies can share the data's blocks, beside
    cp -a --reflink=never (which writes every byte again) and one sync. The file system is an
    image loop-mounted inside the work folder: it needs root and mkfs.btrfs (btrfs-progs)."""
    name = "first backup on btrfs vs cp -a --reflink=never + sync -f"
    if only not in name:
        return
    image, mount = os.path.join(work, "btrfs.img"), os.path.join(work, "btrfs")
    if not os.path.ismount(mount):
        if os.geteuid() != 0:
            sys.exit(f"{name}: needs root, to loop-mount a btrfs image")
        os.makedirs(mount, exist_ok=True)
        subprocess.run(["truncate", "-s", "4G", image], check=True)
        subprocess.run(["mkfs.btrfs", "-q", "-f", image], check=True)
        subprocess.run(["mount", "-o", "loop", image, mount], check=True)
    folder = os.path.join(mount, "warehouse-20000") + "/"
    if not os.path.isdir(folder):
        os.makedirs(folder)
        subprocess.run([tool, "generate", folder, "20000"], check=True)
    target = os.path.join(mount, "cp-target")
    ours, theirs, ratios, peaks = paired(
        [tool, "backup", folder],
        ["sh", "-c", f"cp -a --reflink=never '{folder}' '{target}' && sync -f '{target}'"], pairs, False,
        (["rm", "-rf", target, os.path.join(folder, "Backup")], ["rm", "-rf", target]))
    print(row(name, 20000, ours, theirs, ratios, peaks), flush=True)


DATABASE_ROWS = ("database stock change vs psql", "database lookup vs pgbench SELECT",
                 "database stock lines vs COPY", "database complete list vs COPY",
                 "database 10 writers vs pgbench")
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts")


def database_figures(tool, work, sizes, pairs, only):
    """The database store on a server of the bench's own, its cluster in the work folder (as the
    test server: fsync on, a socket of its own), each warehouse a database of its own. Peers:

    - a stock change (20 rounds of an add and an issue of it all, in one process) beside psql
      running the minimal transaction twice a round (BEGIN; UPDATE the line; INSERT the log
      record; COMMIT) over the same socket;
    - 2,000 lookups (the names, then the lines) in one process beside pgbench's one prepared
      SELECT of a code's lines, 2,000 times: each the mean time of one, in the process;
    - every stock line read and sorted in list order, as the complete stock list reads them, and
      the complete stock list itself (read, sorted and laid out, as its row for the folder), each
      beside psql's COPY of every line in order to /dev/null;
    - ten workstations at once, each changing a code of its own in 100 rounds (200 changes),
      beside pgbench's ten clients, each running its code's minimal transactions as many times:
      changes per second, the ratio ours / theirs."""
    if only == "backup" or not any(only in name for name in DATABASE_ROWS):
        return
    folder = os.path.join(work, "postgres")
    environment = dict(os.environ, RADU2_PG_DIR=folder)
    settings_file = os.path.join(work, "postgres.env")
    subprocess.run([os.path.join(SCRIPTS, "start-postgres.sh"), settings_file], env=environment,
                   check=True, stdout=subprocess.DEVNULL)
    with open(settings_file) as exported:
        server = exported.read().split('"')[1]
    try:
        for size in sizes:
            database_rows(tool, work, database_warehouse(tool, server, size), size, pairs, only)
    finally:
        subprocess.run([os.path.join(SCRIPTS, "stop-postgres.sh")], env=environment, check=True)


def database_warehouse(tool, server, size):
    """The warehouse of `size` codes in a database of its own, generated once: made under another
    name and renamed when whole, so a generation cut short is never taken for a warehouse."""
    name = f"warehouse_{size}"
    psql = ["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-d", server]
    found = subprocess.run(psql + ["-c", f"SELECT 1 FROM pg_database WHERE datname = '{name}'"],
                           check=True, capture_output=True, text=True).stdout.strip()
    if found != "1":
        making = name + "_making"
        subprocess.run(psql + ["-c", "SET client_min_messages = warning", "-c", f"DROP DATABASE IF EXISTS {making}",
                               "-c", f"CREATE DATABASE {making}"], check=True)
        subprocess.run([tool, "generate", f"{server} dbname={making}", str(size)], check=True)
        subprocess.run(psql + ["-c", f"ALTER DATABASE {making} RENAME TO {name}"], check=True)
    return f"{server} dbname={name}"


def database_rows(tool, work, database, size, pairs, only):
    rounds, lookups = 20, 2000
    psql = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database]
    transactions = os.path.join(work, "peer-transactions.sql")
    subprocess.run([tool, "peer-transactions", transactions, str(rounds)], check=True)
    lookup_script = os.path.join(work, "peer-lookup.sql")
    with open(lookup_script, "w") as script:
        script.write(f"\\set n random(0, {size - 1})\n"
                     "SELECT string_agg(line || E'\\r\\n', '' ORDER BY position) FROM radu2.lines "
                     "WHERE name = 'P' || lpad(:n::text, 6, '0');\n")
    pgbench = shlex.join(["pgbench", "-n", "-M", "prepared", "-t", str(lookups), "-f", lookup_script, database])
    copy = shlex.join(["psql", "-X", "-d", database, "-c",
                       "COPY (SELECT line FROM radu2.lines ORDER BY name, position) TO STDOUT"])
    figures = [
        (DATABASE_ROWS[0], [tool, "change", database, str(rounds)], psql + ["-f", transactions], False),
        # pgbench tells its mean latency in milliseconds: in microseconds, as the tool tells its own.
        (DATABASE_ROWS[1], [tool, "lookup", database, str(lookups), str(size)],
         ["sh", "-c", f'out=$({pgbench}) && echo "$out" | awk \'/^latency average/ {{print $4 * 1000}}\''],
         True),
        (DATABASE_ROWS[2], [tool, "stock-lines", database], ["sh", "-c", f"{copy} > /dev/null"], False),
        (DATABASE_ROWS[3], [tool, "complete-list", database], ["sh", "-c", f"{copy} > /dev/null"], False),
    ]
    for name, program, peer, reported in figures:
        if only not in name:
            continue
        ours, theirs, ratios, peaks = paired(program, peer, pairs, reported)
        print(row(name, size, ours, theirs, ratios, peaks), flush=True)
    if only in DATABASE_ROWS[4]:
        # Enough changes that neither side's start (ten processes, or ten connections) is the figure.
        busy_rounds, bench_script = 100, os.path.join(work, "peer-bench.sql")
        subprocess.run([tool, "peer-bench-script", bench_script, "10"], check=True)
        ours, theirs, ratios, peaks = paired(
            [tool, "changes-at-once", database, str(busy_rounds), "10"],
            ["pgbench", "-n", "-M", "prepared", "-c", "10", "-j", "2", "-t", str(busy_rounds), "-f", bench_script,
             database], pairs)
        print(rate_row(DATABASE_ROWS[4], size, 10 * 2 * busy_rounds, ours, theirs, ratios, peaks), flush=True)


def rate_row(name, size, changes, ours, theirs, ratios, peaks):
    """A row of changes per second, the ratio ours / theirs: the inverse of the times' ratio."""
    rates = sorted(1 / ratio for ratio in ratios)
    return (f"{name:<34}{size:>8}{changes / ours:>10.0f}/s{changes / theirs:>10.0f}/s   "
            f"{rates[0]:.2f} / {statistics.median(rates):.2f} / {rates[-1]:.2f}"
            f"   {peaks[0] / 1024:.0f} / {peaks[1] / 1024:.0f} MiB")


if __name__ == "__main__":
    main()
