#include "views/view_factory.h"

#include "resources/string_table.h"
#include "views/plot_base.h"

namespace {

struct TViewTitle {
  int Kind;
  int TitleString;
};
constexpr TViewTitle ViewTitles[] = {{1, 29}, {2, 28}, {3, 30}, {4, 31}};

TPlotBase* MakeView(int viewKind, const TViewContext& context, QWidget* parent) {
  return new TPlotBase(context, viewKind, parent);
}

}  // namespace

TPlotBase* CreatePlotView(int viewKind, const TViewContext& context, QWidget* parent) {
  for (const TViewTitle& entry : ViewTitles) {
    if (entry.Kind != viewKind) continue;
    TPlotBase* view = MakeView(viewKind, context, parent);
    view->setWindowTitle(QString::fromLatin1(LoadResString(entry.TitleString)));
    return view;
  }
  return nullptr;
}
