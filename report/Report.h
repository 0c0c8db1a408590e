#pragma once

#include "Expression.h"
#include "ReportModel.h"
#include "TextMeasure.h"

#include <functional>
#include <map>

namespace report {

// A data set the program steps through: first, next, and end of data.
struct DataSet {
    std::function<void()> first;
    std::function<void()> next;
    std::function<bool()> eof;
};

// A banded report: a template, the program's variables, user functions and data sets,
// and the pages prepared from them.
class Report {
public:
    // The most rows a data band runs over: a data set that never ends must not hang the
    // program.
    static constexpr int MaxRows = 1000000;

    Report();

    // A missing file loads as an empty report; a malformed one too, and returns false
    // with error() naming the line. Either way it replaces what was loaded before.
    bool loadFromFile(const QString &path);
    void setTemplate(const ReportTemplate &report);
    const ReportTemplate &reportTemplate() const { return m_template; }
    QString error() const { return m_error; }

    ExpressionHost &host() { return m_host; }
    void setDataSet(const QString &name, DataSet dataSet) { m_dataSets[name] = std::move(dataSet); }

    // Evaluates an expression text, for user functions evaluating their arguments.
    Value evaluate(const QString &expression);

    // Prepares the pages; false when there is nothing to prepare (no page).
    bool prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    int pageCount() const { return int(m_prepared.pages.size()); }

private:
    struct BandInstance {
        std::vector<PreparedItem> items;  // positions relative to the band's top left
        int height = 0;
        bool hasPageNumber = false;
    };

    // Where the flowing layout stands: the page's bounds and the next band's top.
    struct Flow {
        int left = 0, top = 0, width = 0, bottom = 0;  // micrometres
        int y = 0;
        bool pageHasContent = false;  // anything besides the page's own headers
        // The header a new page repeats while a data band runs (when it says repeat).
        const TemplateBand *dataHeader = nullptr;
        const TemplateBand *pageHeader = nullptr;
    };
    // One data band with its header and footer, and for the master its group bands.
    struct Block {
        BandType header, data, footer;
        bool grouped = false;
    };

    BandInstance evaluateBand(const TemplateBand &band, int widthUm);
    // The two halves of evaluating: the objects' texts with the current row's values
    // (cheap), then their layout (measured).
    std::vector<QString> expandBand(const TemplateBand &band);
    BandInstance layoutBand(const TemplateBand &band, const std::vector<QString> &texts);
    const TemplateBand *band(BandType type);
    void prepareFlowing();
    void putBand(Flow &flow, BandInstance instance);
    void startPage(Flow &flow);
    void placeBand(Flow &flow, BandInstance instance);
    void runBlock(Flow &flow, const Block &block);
    void runGroupedRows(Flow &flow, const TemplateBand &data);
    void prepareLabels();
    void addLabelPage(const TemplateBand *pageHeader, int contentWidth);
    void cutAndPut(BandInstance label, int limit, PreparedPage &page);
    void placePageFooters();
    void runRows(const TemplateBand &data, const std::function<void()> &onRow);

    ReportTemplate m_template;
    QString m_error;
    ExpressionHost m_host;
    std::map<QString, DataSet> m_dataSets;
    PreparedReport m_prepared;
    TextMeasurer m_measurer;
};

}  // namespace report
