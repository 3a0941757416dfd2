/*
 * Opens the program's help collection read only and looks up pages in it by file name, context id
 * or address. The constructor makes the checks and sets valid_ last; the lookups test valid_ first
 * and return an empty value without it, so a null engine_ is not reached. pageAddress and
 * pageTitle need no collection.
 */
#include "app/help/help_collection.h"

#include "app/services/program_folder.h"

#include <QFileInfo>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QRegularExpression>

#include <algorithm>

namespace lyrovia::gui::help {
namespace {

constexpr const char* kNamespace = "org.tolvane.lyrovia";
constexpr const char* kFolder = "help";

}  // namespace

QString collectionPath() { return QString::fromStdString(programFolder()) + kCollectionFileName; }

HelpCollection::HelpCollection(const QString& collectionFile) {
    if (!QFileInfo(collectionFile).isFile()) {
        error_ = "the help file " + collectionFile + " is missing";
        return;
    }
    engine_ = std::make_unique<QHelpEngineCore>(collectionFile);
    // The program's folder may be read-only (an installed program): the collection is never written.
    engine_->setReadOnly(true);
    if (!engine_->setupData()) {
        error_ = "the help file " + collectionFile + " cannot be read (" + engine_->error() + ")";
        return;
    }
    if (!engine_->registeredDocumentations().contains(kNamespace)) {
        error_ = "the help file " + collectionFile + " holds no pages of this program";
        return;
    }
    namespace_ = kNamespace;
    valid_ = true;
}

// Defined here because the header only declares QHelpEngineCore, and unique_ptr needs the complete
// type to delete it.
HelpCollection::~HelpCollection() = default;

QList<HelpCollection::Page> HelpCollection::pages() const {
    QList<Page> pages;
    if (!valid_) return pages;
    for (const QUrl& url : engine_->files(namespace_, QString(), "html"))
        pages.push_back({url.fileName(), pageTitle(engine_->fileData(url))});
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.file < b.file; });
    return pages;
}

QUrl HelpCollection::pageUrl(const QString& file) const {
    if (!valid_ || file.isEmpty()) return {};
    const QUrl url = pageAddress(file);
    // Having bytes is the test for existence, so an empty page counts as missing.
    return engine_->fileData(url).isEmpty() ? QUrl() : url;
}

QUrl HelpCollection::contextUrl(int id) const {
    if (!valid_) return {};
    // Id 11 is looked up as "context.11"; when several pages carry the keyword, the first one is
    // taken.
    const QList<QHelpLink> links = engine_->documentsForIdentifier("context." + QString::number(id));
    return links.isEmpty() ? QUrl() : links.first().url;
}

QByteArray HelpCollection::fileData(const QUrl& url) const {
    if (!valid_) return {};
    QUrl page = url;
    // An anchor names a place within a page, so it is removed before the file is looked up.
    page.setFragment(QString());
    return engine_->fileData(page);
}

QUrl pageAddress(const QString& file) {
    QUrl url;
    url.setScheme("qthelp");
    url.setHost(kNamespace);
    // For "index.html" the path becomes "/help/index.html".
    url.setPath(QString("/%1/%2").arg(kFolder, file));
    return url;
}

QString pageTitle(const QByteArray& html) {
    // The lazy group stops at the first closing tag, and the dot also matches line breaks, so a
    // title may span lines.
    static const QRegularExpression title("<title>(.*?)</title>",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto match = title.match(QString::fromUtf8(html));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

}  // namespace lyrovia::gui::help
