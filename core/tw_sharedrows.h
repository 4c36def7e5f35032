// A read-only list of rows that several snapshots share. A poller hands the
// same kept messages to every snapshot until new ones arrive, instead of
// copying up to 2,000 rows into each poll's snapshot. Copies share the rows;
// nothing changes them once shared, so any thread may read them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <class Row>
class TwSharedRows {
  public:
    TwSharedRows() = default;
    TwSharedRows(std::vector<Row> rows)
        : rows_(std::make_shared<const std::vector<Row>>(std::move(rows))) {}
    TwSharedRows(std::initializer_list<Row> rows) : TwSharedRows(std::vector<Row>(rows)) {}

    const std::vector<Row>& rows() const { return rows_ ? *rows_ : kNone; }
    auto begin() const { return rows().begin(); }
    auto end() const { return rows().end(); }
    std::size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    const Row& operator[](std::size_t i) const { return rows()[i]; }
    const Row& back() const { return rows().back(); }

  private:
    inline static const std::vector<Row> kNone;
    std::shared_ptr<const std::vector<Row>> rows_;
};
