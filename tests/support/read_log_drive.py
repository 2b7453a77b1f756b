#!/usr/bin/python3
"""read_log_drive.py MOUNT SOURCE LOG: a read-only FUSE view of the regular files of folder SOURCE
that answers every read at once and writes one line per read to LOG: time, path, offset, size
asked, size given. Tests mount it to see what a program's reads ask of a real FUSE drive (run with
/usr/bin/python3; needs fuse3 and python3-fusepy). Reads pass the kernel's page cache only as the
program opens its files: the drive itself caches nothing."""
import errno, os, stat, sys, time
from fusepy import FUSE, FuseOSError, Operations

mount, source, log_path = sys.argv[1:4]
log = open(log_path, 'a', buffering=1)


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

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._path(path), os.O_RDONLY)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def read(self, path, size, offset, fh):
        data = os.pread(fh, size, offset)
        log.write(f'{time.time():.3f} {path} {offset} {size} {len(data)}\n')
        return data


FUSE(ReadLogDrive(), mount, foreground=True, nothreads=False, ro=True)
os._exit(0)
