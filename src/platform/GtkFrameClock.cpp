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
    explicit GtkFrameClock(GtkWidget* frameWidget) : widget(frameWidget) { g_object_ref(widget); }
    ~GtkFrameClock() override {
        Stop();
        g_object_unref(widget);
    }
    GtkFrameClock(const GtkFrameClock&) = delete;
    GtkFrameClock& operator=(const GtkFrameClock&) = delete;

    bool Available() const override { return gtk_widget_get_mapped(widget) && gtk_widget_get_frame_clock(widget); }

    void Start(std::function<void(const DisplayFrame&)> frameCallback, std::function<void()> paintedCallback) override {
        onFrame = std::move(frameCallback);
        onPainted = std::move(paintedCallback);
        if (tickId == 0) tickId = gtk_widget_add_tick_callback(widget, &GtkFrameClock::OnTick, this, nullptr);
        GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
        if (afterPaintId == 0 && clock) {
            // Connected after GDK's own handler, which hands the frame's
            // drawing to the display server.
            // Held: the handler must be disconnected from this clock even
            // if the widget has moved to another by then.
            paintedClock = GDK_FRAME_CLOCK(g_object_ref(clock));
            afterPaintId = g_signal_connect(clock, "after-paint", G_CALLBACK(&GtkFrameClock::OnAfterPaint), this);
        }
    }

    void Stop() override {
        if (tickId != 0) gtk_widget_remove_tick_callback(widget, tickId);
        tickId = 0;
        // A clock whose window was destroyed has dropped its handlers.
        if (afterPaintId != 0 && g_signal_handler_is_connected(paintedClock, afterPaintId))
            g_signal_handler_disconnect(paintedClock, afterPaintId);
        afterPaintId = 0;
        if (paintedClock) g_object_unref(paintedClock);
        paintedClock = nullptr;
    }

    Presentation PresentationOf(std::int64_t counter) const override {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
        GdkFrameTimings* timings = clock ? gdk_frame_clock_get_timings(clock, counter) : nullptr;
        if (!timings || !gdk_frame_timings_get_complete(timings)) return {};
        const gint64 presented = gdk_frame_timings_get_presentation_time(timings);
        if (presented == 0) return {true, std::nullopt};
        return {true, static_cast<double>(presented) * kMsPerMicrosecond};
    }

    std::optional<double> RefreshPeriodMs() const override {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
        if (!clock) return std::nullopt;
        gint64 refreshInterval = 0;
        gdk_frame_clock_get_refresh_info(clock, gdk_frame_clock_get_frame_time(clock), &refreshInterval, nullptr);
        if (refreshInterval <= 0) return std::nullopt;
        return static_cast<double>(refreshInterval) * kMsPerMicrosecond;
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
        if (frame.periodMs > 0 && callback) callback(frame);
        return G_SOURCE_CONTINUE;
    }

    static void OnAfterPaint(GdkFrameClock*, gpointer self) {
        const auto callback = static_cast<GtkFrameClock*>(self)->onPainted;
        if (callback) callback();
    }

    GtkWidget* widget;
    guint tickId = 0;
    GdkFrameClock* paintedClock = nullptr;
    gulong afterPaintId = 0;
    std::function<void(const DisplayFrame&)> onFrame;
    std::function<void()> onPainted;
};

}  // namespace

std::unique_ptr<FrameClock> MakeFrameClock(wxWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return nullptr;
    return std::make_unique<GtkFrameClock>(widget);
}

}  // namespace brivon
