#pragma once

// Linked by the programs that use it, with libXss.

struct _XDisplay;

namespace brivon {

// The X server's own screen saver, set to a short time for the test and put
// back as it was.
class XScreenSaver {
public:
    explicit XScreenSaver(int seconds);
    ~XScreenSaver();
    XScreenSaver(const XScreenSaver&) = delete;
    XScreenSaver& operator=(const XScreenSaver&) = delete;

    bool Connected() const { return display != nullptr; }
    // Whether the server has turned its saver on.
    bool On() const;
    // As input would: the saver goes off and its time starts again.
    void Reset();

private:
    ::_XDisplay* display;
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
};

}  // namespace brivon
