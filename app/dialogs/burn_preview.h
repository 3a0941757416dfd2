// The burn window's hidden media player: plays one track of the list to preview it. The player is made
// on the first preview; where Qt Multimedia has no playback backend the preview reports that instead.
// GUI thread only.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;

namespace lyrovia::gui {

class BurnPreview : public QObject {
    Q_OBJECT

public:
    // onError is told, once per failed preview, why it cannot play.
    explicit BurnPreview(std::function<void(const std::string&)> onError, QObject* parent = nullptr);
    ~BurnPreview() override;

    // Stops what plays and plays path.
    void play(const std::string& path);
    void stop();
    bool playing() const;
    // The file playing now (empty when none).
    const std::string& current() const { return current_; }

private:
    bool ensurePlayer();

    std::function<void(const std::string&)> onError_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    std::string current_;
};

// The message shown when this machine cannot play previews.
inline constexpr const char* kNoPreviewBackend =
    "Previews cannot be played: Qt Multimedia has no playback backend on this machine (install the "
    "GStreamer plugins).";

}  // namespace lyrovia::gui
