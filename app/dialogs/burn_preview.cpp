/*
 * Plays one local file at a time and tracks its path in current_. play() first stops the old file,
 * then makes sure a player exists, and only then records the new path; a stop, an error or the end
 * of playback clears it. Failures reach the owner through onError_.
 */
#include "app/dialogs/burn_preview.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace lyrovia::gui {

BurnPreview::BurnPreview(std::function<void(const std::string&)> onError, QObject* parent)
    : QObject(parent), onError_(std::move(onError)) {}

BurnPreview::~BurnPreview() { stop(); }

bool BurnPreview::ensurePlayer() {
    // Later calls return here, so the signals are connected only once.
    if (player_) return player_->isAvailable();
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        // Copied first, because the message needs the name after current_ is cleared.
        const std::string file = current_;
        current_.clear();
        if (onError_)
            onError_(text.isEmpty() ? "The file " + file + " cannot be played." : text.toStdString());
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        if (s == QMediaPlayer::StoppedState) current_.clear();
    });
    return player_->isAvailable();
}

void BurnPreview::play(const std::string& path) {
    stop();
    if (!ensurePlayer()) {
        if (onError_) onError_(kNoPreviewBackend);
        return;
    }
    // Set after stop(), which would have erased it.
    current_ = path;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    player_->play();
}

void BurnPreview::stop() {
    current_.clear();
    if (player_ && player_->playbackState() != QMediaPlayer::StoppedState) player_->stop();
}

bool BurnPreview::playing() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

}  // namespace lyrovia::gui
