#include "Graphics/AtlasPacker.h"

#include "Graphics/Image.h"

#include <algorithm>
#include <deque>

namespace
{
// The occupancy of the atlas: a byte per texel, plus for every row the first column from which
// the row is free to its right end, and for every column the first row from which it is free
// to the bottom. The band and column searches only need those two edges.
class COccupancy
{
public:
    COccupancy(int32_t width, int32_t height)
        : m_width(width), m_height(height), m_grid(static_cast<size_t>(width) * height, 0), m_rowEnd(height, 0),
          m_columnEnd(width, 0)
    {
    }

    // Marks w x h texels from (x, y), clipped to the atlas.
    void Mark(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const int32_t right = std::min(x + w, m_width), bottom = std::min(y + h, m_height);
        for (int32_t r = y; r < bottom; ++r)
        {
            std::fill(&m_grid[static_cast<size_t>(r) * m_width + x], &m_grid[static_cast<size_t>(r) * m_width + right],
                      1);
            m_rowEnd[r] = std::max(m_rowEnd[r], right);
        }
        for (int32_t c = x; c < right; ++c)
            m_columnEnd[c] = std::max(m_columnEnd[c], bottom);
    }

    // The first band of `bandHeight` rows, from the top, whose common free run at the right end
    // is at least `runWidth` wide.
    bool FindBand(int32_t runWidth, int32_t bandHeight, TAtlasPlace& place) const
    {
        return FindRun(m_rowEnd, m_height, m_width, bandHeight, runWidth, place.y, place.x);
    }

    // The first group of `groupWidth` columns, from the left, whose common free run at the
    // bottom is at least `runHeight` high.
    bool FindColumns(int32_t groupWidth, int32_t runHeight, TAtlasPlace& place) const
    {
        return FindRun(m_columnEnd, m_width, m_height, groupWidth, runHeight, place.x, place.y);
    }

    // The first free w x h region of a scan by rows, then columns.
    bool FindFreeRegion(int32_t w, int32_t h, TAtlasPlace& place) const
    {
        if (w > m_width || h > m_height)
            return false;
        // Summed occupancy: any region is tested in constant time.
        const size_t stride = static_cast<size_t>(m_width) + 1;
        std::vector<uint32_t> sum(stride * (static_cast<size_t>(m_height) + 1), 0);
        for (int32_t r = 0; r < m_height; ++r)
            for (int32_t c = 0; c < m_width; ++c)
                sum[(r + 1) * stride + c + 1] = m_grid[static_cast<size_t>(r) * m_width + c] + sum[r * stride + c + 1] +
                                                sum[(r + 1) * stride + c] - sum[r * stride + c];
        for (int32_t y = 0; y + h <= m_height; ++y)
            for (int32_t x = 0; x + w <= m_width; ++x)
            {
                const uint32_t used = sum[(y + h) * stride + x + w] - sum[y * stride + x + w] -
                                      sum[(y + h) * stride + x] + sum[y * stride + x];
                if (used == 0)
                {
                    place = {x, y};
                    return true;
                }
            }
        return false;
    }

private:
    // Over `lines` lines whose free run starts at ends[i] and reaches `length`: the first window
    // of `window` lines whose latest start leaves room for `run`. The window's start goes to
    // `at`, the run's start to `start`.
    static bool FindRun(const std::vector<int32_t>& ends, int32_t lines, int32_t length, int32_t window, int32_t run,
                        int32_t& at, int32_t& start)
    {
        if (window > lines || run > length)
            return false;
        std::deque<int32_t> maxima; // indices of the window whose ends decrease
        for (int32_t i = 0; i < lines; ++i)
        {
            while (!maxima.empty() && ends[maxima.back()] <= ends[i])
                maxima.pop_back();
            maxima.push_back(i);
            const int32_t first = i - window + 1;
            if (first < 0)
                continue;
            if (maxima.front() < first)
                maxima.pop_front();
            if (ends[maxima.front()] <= length - run)
            {
                at = first;
                start = ends[maxima.front()];
                return true;
            }
        }
        return false;
    }

    int32_t m_width, m_height;
    std::vector<uint8_t> m_grid;
    std::vector<int32_t> m_rowEnd, m_columnEnd;
};
} // namespace

std::vector<uint32_t> AtlasPackingOrder(const std::vector<TAtlasPicture>& pictures)
{
    std::vector<uint32_t> order(pictures.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto side = [&pictures](uint32_t i) { return std::max(pictures[i].width, pictures[i].height); };
    std::stable_sort(order.begin(), order.end(), [&side](uint32_t a, uint32_t b) { return side(a) > side(b); });
    return order;
}

bool PackAtlas(const std::vector<TAtlasPicture>& pictures, const std::vector<uint32_t>& order, int32_t width,
               int32_t height, int32_t gutter, bool scanFallback, std::vector<TAtlasPlace>& places, uint32_t* failed)
{
    places.assign(pictures.size(), TAtlasPlace{});
    if (width <= 0 || height <= 0)
    {
        if (failed)
            *failed = order.empty() ? 0 : order.front();
        return order.empty();
    }
    COccupancy grid(width, height);
    for (uint32_t index : order)
    {
        const int64_t w = pictures[index].width, h = pictures[index].height;
        const int64_t needW = w + 2 * int64_t{gutter}, needH = h + 2 * int64_t{gutter};
        TAtlasPlace place;
        bool found = false;
        if (needW <= width && needH <= height)
        {
            const int32_t rw = static_cast<int32_t>(needW), rh = static_cast<int32_t>(needH);
            found = w >= h ? grid.FindBand(rw, rh, place) : grid.FindColumns(rw, rh, place);
            if (!found && scanFallback)
                found = grid.FindFreeRegion(rw, rh, place);
        }
        if (!found)
        {
            if (failed)
                *failed = index;
            return false;
        }
        grid.Mark(place.x, place.y, static_cast<int32_t>(w + gutter), static_cast<int32_t>(h + gutter));
        places[index] = place;
    }
    return true;
}

void ChooseAtlasSize(const std::vector<TAtlasPicture>& pictures, const std::vector<uint32_t>& order, int32_t gutter,
                     int32_t& width, int32_t& height)
{
    width = height = 2048;
    bool mayHalveHeight = true;
    std::vector<TAtlasPlace> places;
    for (;;)
    {
        while (mayHalveHeight)
        {
            if (PackAtlas(pictures, order, width, height / 2, gutter, false, places, nullptr))
                height /= 2;
            else
                mayHalveHeight = false;
            if (height <= 8)
                mayHalveHeight = false;
        }
        if (!PackAtlas(pictures, order, width / 2, height, gutter, false, places, nullptr))
            return;
        width /= 2;
        if (width <= 8 || height <= 8)
            return;
    }
}

void ComposeAtlas(const std::vector<const TImage*>& pictures, const std::vector<TAtlasPlace>& places, int32_t gutter,
                  TImage& atlas)
{
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const TImage& picture = *pictures[i];
        if (picture.width == 0 || picture.height == 0)
            continue;
        TImage::Blit(picture, atlas, places[i].x + gutter, places[i].y + gutter);
    }
}
