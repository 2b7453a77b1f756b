#!/usr/bin/python3
"""fuse_sweep.py: picture reads on real FUSE drives, the app's path against the plain way.

Each case mounts tests/support/read_log_drive.py with the case's flags (a drive that waits, trickles,
wakes, holds a read, falls in rate, alternates, or holds online-only files for ever) on a fresh mount
each time, so the page cache starts empty, and times:
  plain   `cat` of the item's file alone on a fresh mount (a grid's "last" and "median": one cat per
          file in the grid's order on one fresh mount, the times at which each file was in);
  app     bench drive_reads of --build (taps read and decoded whole, thumbnails of one loader);
  before  the same with the drive_reads in --before DIR (made by build_before.sh REV DIR).
"reads" are the drive reads the log saw for the item's file(s) (plain/app/before). The bound: a tap
within 1.5 x plain + 1 s, a thumbnail within 2 x plain. "slower" marks an app past before by more
than a tenth and 0.2 s. With --runs N a case runs N times: its app and before at their worst, plain at
its best.

  bench/drives/build_before.sh 7466b24 build/before        # once: an earlier commit's drive_reads
  cmake --build build/release --target drive_reads         # a Release build with -DLANZHI_BENCH=ON
  bench/drives/fuse_sweep.py --build build/release --before build/before [--filter REGEX]
      [--runs N] [--jobs N] [--limit S] [--markdown] [--list]

Needs /dev/fuse, fusermount3 (fuse3) and /usr/bin/python3 with python3-fusepy, which
scripts/setup.sh installs, and ImageMagick's convert (not installed by it), which makes the photos
once in --photos (a temporary folder by default). A tool, not a test: the whole sweep runs for
about half an hour at --jobs 3; --filter picks cases by their id (--list names them)."""
import argparse, concurrent.futures, os, re, shutil, signal, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVE = os.path.join(HERE, '..', '..', 'tests', 'support', 'read_log_drive.py')
SMALL_KB = [20, 29, 38, 47, 56, 65, 74, 83, 92, 101, 110, 120]
SMALL = [f'small{i + 1:02d}-{kb}KB.jpg' for i, kb in enumerate(SMALL_KB)]
P499, P124, P1350 = 'photo-499KB.jpg', 'photo-124KB.jpg', 'photo-1.35MB.jpg'
STALLS = [f'stall{i:03d}.jpg' for i in range(1, 201)]


# ---- the photos ---------------------------------------------------------------------------------

def make_jpeg(path, target_bytes):
    """A JPEG of about target_bytes (within 3 %), of plasma that compresses as photos do."""
    pixels = target_bytes / 0.35
    for _ in range(6):
        height = max(16, int((pixels * 3 / 4) ** 0.5))
        subprocess.run(['convert', '-size', f'{height * 4 // 3}x{height}', '-seed', '7', 'plasma:fractal',
                        '-quality', '90', path], check=True)
        size = os.path.getsize(path)
        if abs(size - target_bytes) <= 0.03 * target_bytes:
            return
        pixels *= target_bytes / size


def make_photos(folder):
    os.makedirs(folder, exist_ok=True)
    wanted = {P499: 499_000, P124: 124_000, P1350: 1_350_000}
    wanted.update({name: kb * 1000 for name, kb in zip(SMALL, SMALL_KB)})
    for name, size in wanted.items():
        if not os.path.exists(os.path.join(folder, name)):
            make_jpeg(os.path.join(folder, name), size)
    for name in STALLS:
        if not os.path.exists(os.path.join(folder, name)):
            shutil.copyfile(os.path.join(folder, SMALL[1]), os.path.join(folder, name))


# ---- the cases ----------------------------------------------------------------------------------
# A case: its drive's flags, the drive_reads asks (files by name, times in seconds), and its items.
# An item: (name, 'tap'|'thumb', what the app time is, what the plain time is):
#   ('file', NAME)  the answer for NAME's ask;  ('last', NAMES) / ('median', NAMES) of the grid.
#   plain ('alone', NAME) or ('sequence-last', NAMES) / ('sequence-median', NAMES), or
#   ('sequence-at', (NAMES, I)): when NAMES[I] was in, each of NAMES read in turn (where the drive's
#   pace depends on what was read before, as a fast start's).

def grid(names, at=0):
    return [f'S@{at}:{name}' for name in names]


def tap(name, at=0):
    return [f'A@{at}:{name}']


def grid_items(names):
    return [('last', 'thumb', ('last', names), ('sequence-last', names)),
            ('median', 'thumb', ('median', names), ('sequence-median', names))]


def cases():
    made = []
    grid13 = [P124] + SMALL
    for direct in ([], ['--direct-io']):
        suffix = '+direct' if direct else ''
        for wait in (0.5, 1.2, 2):
            flags = ['--wait', str(wait)] + direct
            made.append((f'wait{wait}s{suffix}/tap-499KB', flags, tap(P499),
                         [('tap', 'tap', ('file', P499), ('alone', P499))]))
            made.append((f'wait{wait}s{suffix}/grid13', flags, grid(grid13), grid_items(grid13)))
            made.append((f'wait{wait}s{suffix}/thumb-499KB', flags, grid([P499]),
                         [('thumb', 'thumb', ('file', P499), ('alone', P499))]))
    grid12 = [P1350] + SMALL[:11]
    for rate in (20, 40, 100):
        made.append((f'rate{rate}K/grid12-1.35MB-first+tap-124KB@12s', ['--rate', str(rate)],
                     grid(grid12) + tap(P124, 12),
                     [(f'cell2 {SMALL[0][8:-4]}', 'thumb', ('file', SMALL[0]), ('alone', SMALL[0])),
                      ('last', 'thumb', ('last', grid12), ('sequence-last', grid12)),
                      ('tap-124KB@12s', 'tap', ('file', P124), ('alone', P124))]))
    grid28 = SMALL + STALLS[:16]  # without --never the stall files answer: copies of a 29 KB photo
    made.append(('wait0.5s+rate20K/grid28+tap-1.35MB@5s', ['--wait', '0.5', '--rate', '20'],
                 grid(grid28) + tap(P1350, 5),
                 [('last', 'thumb', ('last', grid28), ('sequence-last', grid28)),
                  ('tap-1.35MB@5s', 'tap', ('file', P1350), ('alone', P1350))]))
    for wake in (15, 25):
        made.append((f'wake{wake}s/tap-499KB', ['--wake', str(wake)], tap(P499),
                     [('tap', 'tap', ('file', P499), ('alone', P499))]))
        made.append((f'wake{wake}s/grid12', ['--wake', str(wake)], grid(SMALL), grid_items(SMALL)))
    made.append(('hold3rd20s/tap-499KB', ['--hold', '3:20'], tap(P499),
                 [('tap', 'tap', ('file', P499), ('alone', P499))]))
    grid6 = SMALL[6:]
    made.append(('fast300KB-then20K/grid6', ['--fast-start', str(300 * 1024), '--rate', '20'], grid(grid6),
                 [(f'cell{i + 1} {grid6[i][8:-4]}', 'thumb', ('file', grid6[i]), ('sequence-at', (grid6, i)))
                  for i in (3, 4)]))
    made.append(('fall20K-after200KB/tap-499KB', ['--fall', f'{200 * 1024}:20'], tap(P499),
                 [('tap', 'tap', ('file', P499), ('alone', P499))]))
    made.append(('alternate0.1s,3s/tap-499KB', ['--alternate', '0.1,3'], tap(P499),
                 [('tap', 'tap', ('file', P499), ('alone', P499))]))
    scroll = [f'V@{step * 0.5:g}:' + ','.join(STALLS[step * 20:step * 20 + 20]) for step in range(10)]
    scroll.append('V@5:' + ','.join(STALLS[181:] + [P499]))
    made.append(('never200-scrolled/thumb-499KB', ['--never', 'stall'], scroll,
                 [('sound 499KB in view', 'thumb', ('file', P499), ('alone', P499))]))
    return made


# ---- a mount ------------------------------------------------------------------------------------

class Mount:
    """read_log_drive.py over `photos` with `flags`, on a fresh mount point, for a `with` block."""

    def __init__(self, photos, flags):
        self.photos, self.flags = photos, flags
        self.program = None  # a program reading the drive, ended with it

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix='lz-sweep-')
        self.point = os.path.join(self.root, 'mount')
        self.log = os.path.join(self.root, 'reads.log')
        os.mkdir(self.point)
        self.daemon = subprocess.Popen(['/usr/bin/python3', DRIVE, self.point, self.photos, self.log] + self.flags,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=open(os.path.join(self.root, 'daemon.err'), 'w'))
        give_up = time.monotonic() + 20
        while not self.mounted():
            if self.daemon.poll() is not None or time.monotonic() > give_up:
                raise RuntimeError('no mount: ' + open(os.path.join(self.root, 'daemon.err')).read())
            time.sleep(0.01)
        return self

    def mounted(self):
        with open('/proc/self/mountinfo') as mounts:
            return any(line.split()[4] == self.point for line in mounts)

    def path(self, name):
        return os.path.join(self.point, name)

    def reads(self, names=None):
        """The reads the drive answered, of these files (all when None)."""
        if not os.path.exists(self.log):
            return 0
        wanted = None if names is None else {'/' + name for name in names}
        with open(self.log) as log:
            return sum(1 for line in log if wanted is None or line.split()[1] in wanted)

    def __exit__(self, *exc):
        if subprocess.run(['fusermount3', '-u', self.point], stderr=subprocess.DEVNULL).returncode != 0:
            subprocess.run(['fusermount3', '-uz', self.point], stderr=subprocess.DEVNULL)
        try:
            self.daemon.wait(3)
        except subprocess.TimeoutExpired:
            self.daemon.send_signal(signal.SIGKILL)
            self.daemon.wait()
        if self.program:
            if self.program.poll() is None:
                self.program.send_signal(signal.SIGKILL)
            self.program.wait()
        if not self.mounted():
            shutil.rmtree(self.root, ignore_errors=True)


# ---- the plain way and the app ------------------------------------------------------------------

def text_of(path):
    with open(path) as file:
        return file.read()


def cat(mount, name):
    begin = time.monotonic()
    subprocess.run(['cat', mount.path(name)], stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - begin


def plain_alone(photos, flags, name):
    with Mount(photos, flags) as mount:
        seconds = cat(mount, name)
        return seconds, mount.reads([name])


def plain_sequence(photos, flags, names):
    """Each file in turn on one fresh mount: the moments each was in, from the first cat's start."""
    with Mount(photos, flags) as mount:
        begin, moments = time.monotonic(), []
        for name in names:
            cat(mount, name)
            moments.append(time.monotonic() - begin)
        return moments, mount.reads(names)


def app_run(photos, flags, asks, program, limit):
    """Per file name: (seconds or None, outcome), and the reads of each file."""
    with Mount(photos, flags) as mount:
        arguments = [program, '--decode', '--limit', str(limit)]
        for ask in asks:
            head, names = ask.split(':', 1)
            arguments.append(head + ':' + ','.join(mount.path(name) for name in names.split(',')))
        # Read from a file, not a pipe: a read held in the kernel keeps the program's exit, and its
        # pipe, from completing until the drive goes.
        said = os.path.join(mount.root, 'said')
        with open(said, 'w') as out:
            program_run = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        mount.program = program_run
        give_up = time.monotonic() + limit + 60
        while not text_of(said).endswith('end\n') and program_run.poll() is None and time.monotonic() < give_up:
            time.sleep(0.05)
        lines = text_of(said).splitlines()
        if not lines or lines[-1] != 'end':
            raise RuntimeError(f'{program} failed: ' + '\n'.join(lines[-5:]))
        answers = {}
        for line in lines[:-1]:
            kind, _, seconds, outcome, path = line.split('\t')
            name = os.path.basename(path)
            if name not in answers or answers[name][0] is None:
                answers[name] = (None if seconds == '-' else float(seconds), outcome)
        return answers, {name: mount.reads([name]) for name in answers}


# ---- a case's rows ------------------------------------------------------------------------------

def app_value(answers, reads, what):
    """(seconds or None, outcome, reads) of an item of the app's run."""
    how, target = what
    if how == 'file':
        seconds, outcome = answers[target]
        return seconds, outcome, reads[target]
    times = [answers[name][0] for name in target]
    total = sum(reads[name] for name in target)
    problems = sorted({answers[name][1] for name in target} - {'ok'})
    outcome = 'ok' if not problems else ','.join(problems)
    if how == 'last':
        return (None if None in times else max(times)), outcome, total
    known = [t if t is not None else float('inf') for t in times]
    median = statistics.median(known)
    return (None if median == float('inf') else median), outcome, total


def worse(a, b):
    """The worse of two app values: unanswered, then the longer."""
    if a is None:
        return b
    if a[0] is None:
        return a
    if b[0] is None or b[0] > a[0]:
        return b
    return a


def run_case(case, options):
    case_id, flags, asks, items = case
    plain, app, before = {}, {}, {}
    for _ in range(options.runs):
        sequences = {}
        for name, _, _, how in items:
            kind, target = how
            if kind == 'alone':
                value = plain_alone(options.photos, flags, target)
            else:
                names, at = target if kind == 'sequence-at' else (target, None)
                key = tuple(names)
                if key not in sequences:
                    sequences[key] = plain_sequence(options.photos, flags, names)
                moments, reads = sequences[key]
                moment = moments[-1] if kind == 'sequence-last' else moments[at] if at is not None else statistics.median(moments)
                value = (moment, reads)
            if name not in plain or value[0] < plain[name][0]:
                plain[name] = value
        for program, into in ((options.program, app), (options.before_program, before)):
            if not program:
                continue
            answers, reads = app_run(options.photos, flags, asks, program, options.limit)
            for name, _, what, _ in items:
                into[name] = worse(into.get(name), app_value(answers, reads, what))
    rows = []
    for name, kind, _, _ in items:
        plain_seconds, plain_reads = plain[name]
        bound = 1.5 * plain_seconds + 1 if kind == 'tap' else 2 * plain_seconds
        row = dict(case=case_id, item=name, plain=plain_seconds, bound=bound, plain_reads=plain_reads,
                   app=app.get(name), before=before.get(name))
        rows.append(row)
    return rows


# ---- the table ----------------------------------------------------------------------------------

def shown(value, limit):
    if value is None:
        return '', ''
    seconds, outcome, reads = value
    if seconds is None:
        return f'not by {limit:g}', str(reads)
    text = f'{seconds:.2f}'
    if outcome != 'ok' and not outcome.endswith('bytes'):
        text += f' ({outcome})'
    return text, str(reads)


def holds(row):
    app = row['app']
    if app is None:
        return ''
    seconds, outcome, _ = app
    if seconds is None or (outcome != 'ok' and not outcome.endswith('bytes')):
        return 'no'
    return 'yes' if seconds <= row['bound'] else 'no'


def slower(row):
    app, before = row['app'], row['before']
    if app is None or before is None:
        return ''
    if app[0] is None:
        return 'yes' if before[0] is not None else 'no'
    if before[0] is None:
        return 'no'
    return 'yes' if app[0] > before[0] * 1.1 + 0.2 else 'no'


def table(rows, options):
    head = ['case', 'item', 'plain s', 'app s', 'before s', 'reads p/a/b', 'bound s', 'holds', 'slower']
    lines = []
    for row in rows:
        app, app_reads = shown(row['app'], options.limit)
        before, before_reads = shown(row['before'], options.limit)
        reads = '/'.join(r for r in (str(row['plain_reads']), app_reads, before_reads) if r)
        lines.append([row['case'], row['item'], f"{row['plain']:.2f}", app, before or '-', reads,
                      f"{row['bound']:.2f}", holds(row), slower(row) or '-'])
    if options.markdown:
        out = ['| ' + ' | '.join(head) + ' |', '|' + '---|' * len(head)]
        out += ['| ' + ' | '.join(line) + ' |' for line in lines]
    else:
        widths = [max(len(str(x)) for x in column) for column in zip(head, *lines)]
        out = ['  '.join(str(x).ljust(w) for x, w in zip(line, widths)) for line in [head] + lines]
    return '\n'.join(out)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument('--filter', default='')
    parser.add_argument('--runs', type=int, default=1)
    parser.add_argument('--jobs', type=int, default=1)
    parser.add_argument('--limit', type=float, default=200)
    parser.add_argument('--build', default='build/release')
    parser.add_argument('--before')
    parser.add_argument('--photos', default=os.path.join(tempfile.gettempdir(), 'lz-sweep-photos'))
    parser.add_argument('--markdown', action='store_true')
    parser.add_argument('--list', action='store_true')
    options = parser.parse_args()
    chosen = [case for case in cases() if re.search(options.filter, case[0])]
    if options.list:
        print('\n'.join(case[0] for case in chosen))
        return
    options.program = os.path.abspath(os.path.join(options.build, 'bench', 'drive_reads'))
    if not os.path.exists(options.program):
        options.program = os.path.abspath(os.path.join(options.build, 'drive_reads'))
    options.before_program = os.path.abspath(os.path.join(options.before, 'drive_reads')) if options.before else None
    for program in filter(None, (options.program, options.before_program)):
        if not os.access(program, os.X_OK):
            sys.exit(f'no drive_reads at {program}')
    make_photos(options.photos)
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda case: run_case(case, options), chosen))
    print(table([row for rows in results for row in rows], options))


if __name__ == '__main__':
    main()
