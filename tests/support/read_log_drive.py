#!/usr/bin/python3
"""read_log_drive.py MOUNT SOURCE LOG [flags]: a read-only FUSE view of the regular files of folder
SOURCE that answers every read at once and writes one line per read to LOG: time answered, path,
offset, size asked, size given, time the read came. Tests mount it to see what a program's reads
ask of a real FUSE drive (run with /usr/bin/python3; needs fuse3 and python3-fusepy). Reads pass the kernel's page cache only as
the program opens its files: the drive itself caches nothing.

Flags give it the ways of the drives people have (times in seconds, rates in KB of 1024 B a second):
  --wait S              each read is answered S after it came
  --rate KBPS           the drive's bytes are shared by all reads in the order asked, each read
                        answered whole once its bytes are in (a share on a slow link)
  --wake S              asleep at mount: the first read waits until S after it came, and the reads
                        meanwhile wait for the same moment
  --hold N:S            the Nth read of the drive (from 1) waits S
  --fast-start BYTES    the drive's first BYTES (all reads together) come at once, then --rate
  --fall AFTER:KBPS     the rate falls to KBPS once AFTER bytes have come
  --alternate A,B       reads wait A and B in turn
  --never PREFIX        reads of files whose name begins with PREFIX never return (until unmount)
  --direct-io           reads are answered past the kernel's page cache"""
import argparse, errno, os, stat, threading, time
from fusepy import FUSE, FuseOSError, Operations

parser = argparse.ArgumentParser(usage=__doc__)
parser.add_argument('mount')
parser.add_argument('source')
parser.add_argument('log')
parser.add_argument('--wait', type=float, default=0)
parser.add_argument('--rate', type=float)
parser.add_argument('--wake', type=float)
parser.add_argument('--hold')
parser.add_argument('--fast-start', type=int, default=0)
parser.add_argument('--fall')
parser.add_argument('--alternate')
parser.add_argument('--never')
parser.add_argument('--direct-io', action='store_true')
options = parser.parse_args()
mount = os.path.realpath(options.mount)
source = options.source
log = open(options.log, 'a', buffering=1)
hold_read, hold_seconds = (int(options.hold.split(':')[0]), float(options.hold.split(':')[1])) if options.hold else (0, 0)
fall_after, fall_rate = (int(options.fall.split(':')[0]), float(options.fall.split(':')[1])) if options.fall else (None, None)
alternate = [float(s) for s in options.alternate.split(',')] if options.alternate else None


def seconds_on_the_link(first, count):
    """The time the link takes for the drive's bytes [first, first + count)."""
    seconds = 0.0
    for begin, end, rate in ((0, options.fast_start, None),
                             (options.fast_start, fall_after if fall_after is not None else float('inf'), options.rate),
                             (max(options.fast_start, fall_after or 0), float('inf'), fall_rate)):
        overlap = min(end, first + count) - max(begin, first)
        if overlap > 0 and rate:
            seconds += overlap / (rate * 1024)
    return seconds


class Pace:
    """When each read is answered: its waits, then its turn on the link."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reads = 0
        self.bytes = 0
        self.link_free_at = 0.0
        self.wake_at = None

    def answer_at(self, came, size):
        with self.lock:
            self.reads += 1
            ready = came + options.wait
            if options.wake is not None:
                if self.wake_at is None:
                    self.wake_at = came + options.wake
                ready = max(ready, self.wake_at)
            if self.reads == hold_read:
                ready = max(ready, came + hold_seconds)
            if alternate:
                ready = max(ready, came + alternate[(self.reads - 1) % len(alternate)])
            on_link = seconds_on_the_link(self.bytes, size)
            self.bytes += size
            if on_link > 0:
                self.link_free_at = max(self.link_free_at, ready) + on_link
                ready = self.link_free_at
            return ready


def mounted():
    with open('/proc/self/mountinfo') as mounts:
        return any(line.split()[4] == mount for line in mounts)


pace = Pace()


class ReadLogDrive(Operations):
    def _path(self, path):
        return os.path.join(source, path.lstrip('/'))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError:
            raise FuseOSError(errno.ENOENT)
        if not (stat.S_ISREG(st.st_mode) or stat.S_ISDIR(st.st_mode)):
            raise FuseOSError(errno.ENOENT)
        return {k: getattr(st, k) for k in ('st_mode', 'st_nlink', 'st_size', 'st_ctime', 'st_mtime', 'st_atime',
                                            'st_uid', 'st_gid')}

    def readdir(self, path, fh):
        return ['.', '..'] + sorted(os.listdir(self._path(path)))

    def open(self, path, info):
        if info.flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        info.fh = os.open(self._path(path), os.O_RDONLY)
        info.direct_io = options.direct_io
        return 0

    def release(self, path, info):
        os.close(info.fh)
        return 0

    def read(self, path, size, offset, info):
        came = time.time()
        if options.never and os.path.basename(path).startswith(options.never):
            # Held until the drive goes, so that the daemon can end.
            while mounted():
                time.sleep(0.5)
            raise FuseOSError(errno.EIO)
        data = os.pread(info.fh, size, offset)
        delay = pace.answer_at(came, len(data)) - time.time()
        if delay > 0:
            time.sleep(delay)
        log.write(f'{time.time():.3f} {path} {offset} {size} {len(data)} {came:.3f}\n')
        return data


FUSE(ReadLogDrive(), mount, foreground=True, nothreads=False, ro=True, raw_fi=True)
os._exit(0)
