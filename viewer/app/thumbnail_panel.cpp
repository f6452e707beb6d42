#include "thumbnail_panel.h"

#include <QAbstractListModel>
#include <QCache>
#include <QIcon>
#include <QListView>
#include <algorithm>

#include "device_units.h"
#include "kel_book.h"
#include "page_raster.h"
#include "page_renderer.h"

namespace keldoc {
namespace {

// The longer side of a thumbnail, in pixels.
constexpr int kThumbnailSide = 150;
// How much larger than a thumbnail its page is drawn before being reduced.
constexpr int kReduction = 4;
// Thumbnails kept; those scrolled out of sight longest ago go first.
constexpr int kKeptThumbnails = 300;

}  // namespace

// The book's pages as list items, each asking for its picture when the list first shows it.
class ThumbnailModel : public QAbstractListModel {
 public:
  ThumbnailModel(const RegionalSettings& regional, const SystemColors& systemColors,
                 QObject* parent)
      : QAbstractListModel(parent), renderer_(regional, systemColors), kept_(kKeptThumbnails) {
    connect(&renderer_, &PageRenderer::rendered, this, [this](int index, const QImage& image) {
      // The same picture when selected: the list marks the current page by its number.
      const QPixmap picture = QPixmap::fromImage(image);
      auto* icon = new QIcon(picture);
      icon->addPixmap(picture, QIcon::Selected);
      kept_.insert(index, icon);
      const QModelIndex item = this->index(index);
      emit dataChanged(item, item, {Qt::DecorationRole});
    });
  }

  void showBook(const TKelBook* book, int fontPixelsPerInch) {
    beginResetModel();
    kept_.clear();
    PageScale scale;
    if (book) {
      const double longer = std::max(book->width(), book->height());
      scale.dx = scale.dy = ResolutionForPixels(kThumbnailSide * kReduction, longer);
      scale.fontPixelsPerInch = fontPixelsPerInch;
      scale.reducedSide = kThumbnailSide;
      QPixmap blank(sheetSize(*book, scale.dx, scale.dy, scale.zoom)
                        .scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio));
      blank.fill(Qt::white);
      blank_ = QIcon(blank);
    }
    renderer_.reset(book, scale);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || !renderer_.book() ? 0 : renderer_.book()->count();
  }

  QVariant data(const QModelIndex& item, int role) const override {
    if (role == Qt::DisplayRole) return QString::number(item.row() + 1);
    if (role == Qt::TextAlignmentRole) return Qt::AlignHCenter;
    if (role != Qt::DecorationRole) return {};
    if (const QIcon* drawn = kept_.object(item.row())) return *drawn;
    renderer_.request(item.row());
    return blank_;
  }

  PageRenderer& renderer() { return renderer_; }

 private:
  mutable PageRenderer renderer_;
  QCache<int, QIcon> kept_;
  // What a page shows until its picture arrives.
  QIcon blank_;
};

ThumbnailPanel::ThumbnailPanel(const RegionalSettings& regional, const SystemColors& systemColors,
                               QWidget* parent)
    : QDockWidget(parent),
      model_(new ThumbnailModel(regional, systemColors, this)),
      list_(new QListView) {
  setObjectName(QStringLiteral("ThumbnailPanel"));
  setFeatures(QDockWidget::DockWidgetClosable);
  list_->setObjectName(QStringLiteral("ThumbnailList"));
  list_->setModel(model_);
  list_->setViewMode(QListView::IconMode);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(false);
  list_->setMovement(QListView::Static);
  list_->setUniformItemSizes(true);
  list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  list_->setSpacing(6);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setMinimumWidth(kThumbnailSide + 40);
  // White pages stand out on the surround colour the sheet view uses.
  QPalette surround = list_->palette();
  surround.setColor(QPalette::Base, surround.color(QPalette::Button));
  list_->setPalette(surround);
  setWidget(list_);
  connect(list_, &QListView::clicked, this,
          [this](const QModelIndex& item) { emit pageChosen(item.row()); });
}

void ThumbnailPanel::showBook(const TKelBook* book, int fontPixelsPerInch) {
  model_->showBook(book, fontPixelsPerInch);
}

void ThumbnailPanel::markPage(int index) {
  const QModelIndex item = model_->index(index);
  if (!item.isValid()) return;
  list_->setCurrentIndex(item);
  list_->scrollTo(item);
}

PageRenderer& ThumbnailPanel::renderer() { return model_->renderer(); }

}  // namespace keldoc
