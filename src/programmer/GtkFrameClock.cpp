/*
 * Follows a GTK widget's frame clock through a tick callback, turning GDK's microsecond times into
 * the DisplayFrame milliseconds the pacer uses. It looks up presentation times in the clock's
 * history of recent frame timings. Start installs the tick once and may replace onFrame, Stop
 * removes it, and the destructor stops. MakeFrameClock wraps the wx window's native handle.
 */
#include <gtk/gtk.h>

#include <wx/window.h>

#include "FrameClock.h"

namespace brivon {

namespace {

constexpr double kMsPerMicrosecond = 1e-3;

// GTK 3's frame clock of the window's widget: the tick callback runs in the
// frame clock's update phase, before layout and paint of the same frame.
class GtkFrameClock final : public FrameClock {
public:
    explicit GtkFrameClock(GtkWidget* frameWidget) : widget(frameWidget) {}
    ~GtkFrameClock() override { Stop(); }
    GtkFrameClock(const GtkFrameClock&) = delete;
    GtkFrameClock& operator=(const GtkFrameClock&) = delete;

    // The widget must be both mapped and attached to a frame clock; either alone is not enough.
    bool Available() const override { return gtk_widget_get_mapped(widget) && gtk_widget_get_frame_clock(widget); }

    void Start(std::function<void(const DisplayFrame&)> callback) override {
        onFrame = std::move(callback);
        // The tickId guard keeps a second Start from adding a second callback; it only swaps
        // onFrame.
        if (tickId == 0) tickId = gtk_widget_add_tick_callback(widget, &GtkFrameClock::OnTick, this, nullptr);
    }

    void Stop() override {
        if (tickId != 0) gtk_widget_remove_tick_callback(widget, tickId);
        // Zeroing makes Stop repeatable, which the destructor relies on after an explicit Stop.
        tickId = 0;
    }

    std::optional<double> PresentationMs(std::int64_t counter) const override {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
        GdkFrameTimings* timings = clock ? gdk_frame_clock_get_timings(clock, counter) : nullptr;
        // This gives nothing when the frame has left the clock's history or its timings are not
        // yet complete.
        if (!timings || !gdk_frame_timings_get_complete(timings)) return std::nullopt;
        const gint64 presented = gdk_frame_timings_get_presentation_time(timings);
        // A zero presentation time means the compositor gave none for this frame.
        if (presented == 0) return std::nullopt;
        return static_cast<double>(presented) * kMsPerMicrosecond;
    }

private:
    static gboolean OnTick(GtkWidget*, GdkFrameClock* clock, gpointer self) {
        const gint64 frameTime = gdk_frame_clock_get_frame_time(clock);
        gint64 refreshInterval = 0;
        gint64 nextPresentation = 0;
        gdk_frame_clock_get_refresh_info(clock, frameTime, &refreshInterval, &nextPresentation);
        const DisplayFrame frame{static_cast<double>(frameTime) * kMsPerMicrosecond,
                                 static_cast<double>(refreshInterval) * kMsPerMicrosecond,
                                 gdk_frame_clock_get_frame_counter(clock)};
        // A copy: the callback may stop the clock, which forgets it.
        const auto callback = static_cast<GtkFrameClock*>(self)->onFrame;
        // Frames with no known refresh interval are skipped, since the pacer divides intervals by
        // periodMs.
        if (frame.periodMs > 0 && callback) callback(frame);
        // The tick stays installed until Stop removes it through tickId.
        return G_SOURCE_CONTINUE;
    }

    GtkWidget* widget;
    guint tickId = 0;
    std::function<void(const DisplayFrame&)> onFrame;
};

}  // namespace

std::unique_ptr<FrameClock> MakeFrameClock(wxWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    // A handle that is not a GTK widget yields no clock, as on other toolkits.
    if (!widget || !GTK_IS_WIDGET(widget)) return nullptr;
    return std::make_unique<GtkFrameClock>(widget);
}

}  // namespace brivon
