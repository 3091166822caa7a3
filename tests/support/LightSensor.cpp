/*
 * Samples one screen pixel through a private X connection, either on demand or from a background
 * thread that logs each flip between dark and light with its estimated time. Watch resets the log
 * and starts the thread; Stop clears the flag, joins the thread and returns the log, which the
 * mutex guards so ChangeCount can read it meanwhile.
 */
#include "LightSensor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
constexpr std::chrono::microseconds kReadingPause{200};
}  // namespace

LightSensor::LightSensor() : display(XOpenDisplay(nullptr)) {}

// Stop comes first so the sampling thread no longer uses the display when it is closed.
LightSensor::~LightSensor() {
    Stop();
    if (display) XCloseDisplay(display);
}

wxColour LightSensor::Pixel(const wxPoint& screenPoint) {
    if (!display) return wxNullColour;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), screenPoint.x, screenPoint.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return wxNullColour;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // A 24-bit TrueColor screen, as the tests' X server is set up.
    return wxColour(static_cast<unsigned char>(pixel >> 16 & 0xFF), static_cast<unsigned char>(pixel >> 8 & 0xFF),
                    static_cast<unsigned char>(pixel & 0xFF));
}

bool LightSensor::IsDark(const wxColour& colour) {
    // The threshold is a mean channel of 128: grey 127,127,127 sums to 381 and is dark, while
    // 128,128,128 sums to 384 and is light; an invalid colour counts as light.
    return colour.IsOk() && colour.Red() + colour.Green() + colour.Blue() < 3 * 128;
}

void LightSensor::Watch(const wxPoint& screenPoint) {
    Stop();
    {
        std::lock_guard lock(mutex);
        changes.clear();
    }
    readings = 0;
    start = std::chrono::steady_clock::now();
    watching = true;
    sampler = std::thread([this, screenPoint] { Sample(screenPoint); });
}

std::vector<LightSensor::Change> LightSensor::Stop() {
    watching = false;
    if (sampler.joinable()) sampler.join();
    std::lock_guard lock(mutex);
    return changes;
}

std::size_t LightSensor::ChangeCount() const {
    std::lock_guard lock(mutex);
    return changes.size();
}

void LightSensor::Sample(wxPoint point) {
    using Ms = std::chrono::duration<double, std::milli>;
    bool dark = IsDark(Pixel(point));
    double previousMs = Ms(std::chrono::steady_clock::now() - start).count();
    while (watching) {
        const bool nowDark = IsDark(Pixel(point));
        const double atMs = Ms(std::chrono::steady_clock::now() - start).count();
        ++readings;
        if (nowDark != dark) {
            std::lock_guard lock(mutex);
            // The flip happened between the two readings, so it is placed midway: readings at 10.0
            // and 10.4 ms give 10.2 ms, plus or minus 0.2 ms.
            changes.push_back({(previousMs + atMs) / 2, (atMs - previousMs) / 2, nowDark});
            dark = nowDark;
        }
        previousMs = atMs;
        // A few thousand readings a second resolve the flips well enough;
        // reading flat out would take a whole processor from the program
        // being watched (and from the X server that draws for it).
        std::this_thread::sleep_for(kReadingPause);
    }
}

std::vector<double> ChangeInstants(const std::vector<LightSensor::Change>& changes) {
    std::vector<double> instants;
    for (const LightSensor::Change& change : changes) instants.push_back(change.atMs);
    return instants;
}
