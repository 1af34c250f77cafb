// Opening a long choice list: grouping the entries by pinyin initial, building the list and
// painting its first frame, for 1,000 and 5,000 Chinese entries (a merchant-category list),
// against std::sort of the same strings measured in the same run.
//
//   cmake --build build --target bench && build/bench/grouping
#include "DIYSelectView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

QStringList entries(int count)
{
    // Names shaped like merchant categories: two to six common characters and a suffix.
    static const QString common = QStringLiteral(
        "餐饮超市便利百货服装鞋帽五金建材家电数码通讯珠宝首饰药店医院诊所汽车维修加油宾馆酒店旅游票务"
        "教育培训书店文具体育用品美容美发洗浴休闲娱乐电影摄影花卉宠物物流快递房产装修家具灯饰茶叶烟酒"
        "水果蔬菜粮油副食烘焙糕点咖啡甜品火锅烧烤小吃快餐");
    static const QStringList suffixes{QStringLiteral("店"), QStringLiteral("行"), QStringLiteral("中心"),
                                      QStringLiteral("公司"), QStringLiteral("商行")};
    QRandomGenerator random(20261214);
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        const int length = 2 + int(random.bounded(5));
        for (int c = 0; c < length; ++c)
            name += common.at(int(random.bounded(common.size())));
        out << name + suffixes.at(int(random.bounded(suffixes.size())));
    }
    return out;
}

double openListMs(const QStringList &data)
{
    QElapsedTimer clock;
    clock.start();
    DIYSelectView list(data, QSize(768, 1024));
    list.grab(); // lays out and paints the first frame
    return clock.nsecsElapsed() / 1e6;
}

double sortMs(const QStringList &data)
{
    std::vector<std::string> strings;
    strings.reserve(data.size());
    for (const QString &s : data)
        strings.push_back(s.toStdString());
    QElapsedTimer clock;
    clock.start();
    std::sort(strings.begin(), strings.end());
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    openListMs(entries(100)); // fonts and images loaded once, before measuring

    std::printf("opening a grouped choice list (median of 9 runs)\n");
    for (int count : {1000, 5000}) {
        const QStringList data = entries(count);
        std::vector<double> open, sort;
        for (int i = 0; i < 9; ++i) {
            open.push_back(openListMs(data));
            sort.push_back(sortMs(data));
        }
        const double o = median(open), s = median(sort);
        std::printf("  %5d entries: list %7.2f ms, std::sort %6.2f ms, ratio %5.1f%s\n", count, o, s, o / s,
                    count == 1000 ? (o < 16.0 ? "  (within one 16 ms frame)" : "  (over one 16 ms frame!)") : "");
    }
    return 0;
}
