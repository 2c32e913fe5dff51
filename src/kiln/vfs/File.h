#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"

#include <cstddef>

namespace Kiln {

// A byte stream. Read and Write match ISO C fread/fwrite with element size 1: they return the
// number of bytes moved, 0 at the end, when closed, or where the stream does not support it.
class IOStream : public RefCounter {
public:
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // Appends bytes up to a line feed (not stored) or the end of data; a carriage return is
    // kept. Returns true.
    virtual bool ReadLine(NarrowString& line);
    // True while the stream has data behind it.
    virtual bool IsOpen() { return true; }
};

enum SeekOrigin { SeekSet = 0, SeekCurrent = 1, SeekEnd = 2 };

class SeekableStream : public IOStream {
public:
    // origin 0 from the start, 1 from the current position, 2 from the end (callers use 2 only
    // with offset 0). Returns nonzero on success.
    virtual int Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
};

// Base of every file the virtual file system hands out.
class File : public SeekableStream {};

} // namespace Kiln
