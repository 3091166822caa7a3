#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

struct _XDisplay;

// Watches one pixel of the screen as the device's light sensor watches the
// panel: through a connection of its own to the X server and from a thread
// of its own, so it sees what reached the screen, not what the program
// believes it drew.
class LightSensor {
public:
    struct Change {
        double atMs;           // after Watch() began: midway between the readings before and after it
        double uncertaintyMs;  // half the time between those two readings
        bool dark;
    };

    // Connects to the display named by DISPLAY.
    LightSensor();
    ~LightSensor();
    LightSensor(const LightSensor&) = delete;
    LightSensor& operator=(const LightSensor&) = delete;

    bool Connected() const { return display != nullptr; }
    // One reading of any screen pixel, now.
    wxColour Pixel(const wxPoint& screenPoint);
    static bool IsDark(const wxColour& colour);

    // Reads screenPoint a few thousand times a second until Stop and
    // records every change between dark and light.
    void Watch(const wxPoint& screenPoint);
    std::vector<Change> Stop();
    // Changes so far, while watching.
    std::size_t ChangeCount() const;
    // How many readings were taken in all.
    long Readings() const { return readings; }
    std::chrono::steady_clock::time_point WatchStart() const { return start; }

private:
    void Sample(wxPoint point);

    _XDisplay* display = nullptr;
    std::thread sampler;
    std::atomic<bool> watching{false};
    std::atomic<long> readings{0};
    std::chrono::steady_clock::time_point start;
    mutable std::mutex mutex;
    std::vector<Change> changes;  // guarded by mutex
};

// The instants of the changes, as the device's decoder takes them.
std::vector<double> ChangeInstants(const std::vector<LightSensor::Change>& changes);
