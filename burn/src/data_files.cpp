/*
 * Gives a file its disc name, records that name and adds the file to the image, turning the
 * image's answer into an outcome for the burn loop.
 */
#include "burn/src/data_files.h"

#include "burn/src/burn_messages.h"
#include "burn/src/burn_status.h"
#include "burn/src/disc_names.h"

namespace lyrovia::discora {

AddOutcome addFileToImage(disc::JolietImage& image, const std::string& path) {
    // An empty path, which the burn passes for a null list entry, ends here too, without a
    // message.
    if (path.find('/') == std::string::npos) return AddOutcome::Failed;
    const std::string name = nameOfPath(path);
    status().setName(name);
    const std::string discName = discNameFor(name);
    // Recorded after the name is made: recorded sooner, a shortened name would find itself in the
    // list and take a counter.
    if (!trackName(discName)) {
        showError(kInsufficientMemoryText);
        return AddOutcome::Failed;
    }
    switch (image.addFile(discName, path)) {
    case disc::AddFileResult::Ok:
        return AddOutcome::Added;
    case disc::AddFileResult::TooManyOpenFiles:
        showError(kTooManyOpenFilesText);
        return AddOutcome::Failed;
    case disc::AddFileResult::OutOfMemory:
        showError(kInsufficientMemoryText);
        return AddOutcome::Failed;
    case disc::AddFileResult::NameExists:
        showError(std::string(kNameExistsText) + " " + discName);
        return AddOutcome::Failed;
    // A yes leaves this file out and lets the burn go on; a no ends the burn.
    case disc::AddFileResult::InvalidName:
        return askYesNo(kInvalidNameText) ? AddOutcome::Skipped : AddOutcome::Failed;
    default:
        return AddOutcome::Failed;
    }
}

}  // namespace lyrovia::discora
