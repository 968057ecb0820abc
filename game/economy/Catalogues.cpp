/*
 * Reads the economy's XML and JSON assets into plain structs and shares each result through
 * Resources, so an asset is parsed once and later callers get the same object. The XML catalogues
 * go through Cached, which also keeps an empty result after a failed read. Boxes are stricter:
 * boxData::Load runs every field and prize tier through one DataReader and registers the box only
 * when nothing failed. The kTiers table links the JSON keys of a tier to its members, and both the
 * reading and tier() go through it. The checks made here are what lets the prize code index the
 * tier lists and draw from them without checking again.
 */
#include "game/economy/Catalogues.h"

#include <nlohmann/json.hpp>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/character/weapons/DataReader.h"
#include "game/common/Localized.h"

namespace kravix {
namespace {

// The asset at path as a document; false (and a log line) when it is missing or malformed.
bool ReadDocument(std::string_view path, pugi::xml_document& doc) {
    auto text = Resources::ReadText(path, {".xml"});
    if (!text) {
        Log::Error(std::string(path) + ": no such catalogue");
        return false;
    }
    // A text that parses but has no root element is refused too, so callers can use
    // document_element() without a test.
    if (!doc.load_buffer(text->data(), text->size()) || !doc.document_element()) {
        Log::Error(std::string(path) + ": malformed catalogue");
        return false;
    }
    return true;
}

// An attribute or child text that must be a number; false (and a log line) otherwise.
bool Number(std::string_view path, std::string_view what, const char* text, int32_t& out) {
    // On failure out keeps its old value. A missing attribute or child reads as an empty text in
    // pugixml, so it fails here like a malformed number.
    if (auto v = IntText(text)) {
        out = *v;
        return true;
    }
    Log::Error(std::string(path) + ": " + std::string(what) + " \"" + text + "\" is not a number");
    return false;
}

// Loads once per path; later calls share what the first one read.
template <class T, class Read>
std::shared_ptr<const T> Cached(std::string_view path, Read read) {
    if (auto found = Resources::Find<T>(path)) return found;
    // Whatever read returns is registered, even an empty catalogue from a missing asset. The error
    // is therefore logged once, and the asset is not tried again while the entry stays registered.
    auto made = std::make_shared<T>(read());
    Resources::Register<T>(std::string(path), made);
    return made;
}

KamoCatalogue ReadKamoCatalogue(std::string_view path) {
    KamoCatalogue cat;
    pugi::xml_document doc;
    if (!ReadDocument(path, doc)) return cat;
    for (pugi::xml_node w : doc.document_element().children("weapon")) {
        KamoWeapon weapon;
        // One bad number empties the whole catalogue, not just this weapon, so a half-read list is
        // never handed out. The box and shop lists below drop only the bad entry.
        if (!Number(path, "weapon id", w.attribute("id").value(), weapon.id)) return {};
        for (pugi::xml_node k : w.children("kamo")) {
            KamoOffer offer;
            offer.file = k.attribute("file").value();
            if (!Number(path, "kamo id", k.attribute("id").value(), offer.id) ||
                !Number(path, "kamo name", k.child("name").text().get(), offer.name) ||
                !Number(path, "kamo price", k.child("price").text().get(), offer.price))
                return {};
            // These two are optional: without the element, or with an id that is not a number, the
            // value stays empty and the offer is still kept.
            if (pugi::xml_node b = k.child("box")) offer.box = IntText(b.attribute("id").value());
            if (pugi::xml_node c = k.child("keys")) offer.keys = IntText(c.attribute("id").value());
            weapon.kamos.push_back(std::move(offer));
        }
        cat.weapons.push_back(std::move(weapon));
    }
    return cat;
}

struct NameList {
    std::vector<std::string> names;
    std::vector<std::string> namesEn;
};

bool HasNew(pugi::xml_node n) {
    // The search covers all descendants, so a "new" element marks the offer at whatever depth it
    // stands.
    return n.find_node([](pugi::xml_node c) { return std::string_view(c.name()) == "new"; });
}

std::vector<ShopBox> ReadBoxList(std::string_view path, const char* element) {
    std::vector<ShopBox> list;
    pugi::xml_document doc;
    if (!ReadDocument(path, doc)) return list;
    for (pugi::xml_node b : doc.document_element().children(element)) {
        ShopBox box;
        // An entry without a numeric id is logged and skipped, and the rest of the list is still
        // read.
        if (!Number(path, "id", b.attribute("id").value(), box.id)) continue;
        box.isNew = HasNew(b);
        list.push_back(box);
    }
    return list;
}

// The four assets are read independently: one that is missing leaves its own list empty and the
// others filled.
ShopCatalogue ReadShop() {
    ShopCatalogue shop;
    shop.boxes = ReadBoxList("shop/boxes", "box");
    shop.keyses = ReadBoxList("shop/keyses", "keys");
    pugi::xml_document doc;
    if (ReadDocument("shop/prices", doc)) {
        for (pugi::xml_node p : doc.document_element().children("price")) {
            ShopPrice price;
            price.name = p.text().get();
            bool ok = true;
            // Attributes value1 to value5 fill value[0] to value[4]. The first bad one ends the
            // loop, and the whole price row is dropped, so a kept row has all five numbers.
            for (int i = 0; i < 5 && ok; ++i) {
                std::string attr = "value" + std::to_string(i + 1);
                ok = Number("shop/prices", attr, p.attribute(attr.c_str()).value(), price.value[i]);
            }
            if (ok) shop.prices.push_back(std::move(price));
        }
    }
    if (ReadDocument("shop/skins", doc)) {
        for (pugi::xml_node s : doc.document_element().children("skin")) {
            ShopSkin skin;
            skin.name = s.attribute("name").value();
            skin.nameEn = s.attribute("nameEn").value();
            skin.isNew = HasNew(s);
            // The numbers are checked in turn and the class range last. A skin with a class
            // outside 1..4 is dropped without a log line.
            if (Number("shop/skins", "class", s.attribute("class").value(), skin.cls) &&
                Number("shop/skins", "icon", s.attribute("icon").value(), skin.icon) &&
                Number("shop/skins", "price", s.attribute("price").value(), skin.price) &&
                Number("shop/skins", "coin", s.attribute("coin").value(), skin.coin) &&
                skin.cls >= 1 && skin.cls <= 4)
                shop.skins.push_back(std::move(skin));
        }
    }
    return shop;
}

void ReadItem(const DataJson& o, DataReader& r, item& out) {
    int32_t kind = 0;
    // The number is cast to the enum, so its upper bound has to be the last kind. A kind added
    // after crown must move this bound.
    r.Int(o, "itemType", kind, true, 0, static_cast<int32_t>(type::crown));
    out.itemType = static_cast<type>(kind);
    r.Int(o, "itemId", out.itemId, true);
    r.Int(o, "itemClass", out.itemClass, true, 0, 6);
    r.Int(o, "kamiId", out.kamiId, false, 0);
}

// Pointers to members let one reading function serve all four tiers: the text keys name the JSON
// fields, the pointers name where their contents go in boxData and its boxType.
struct TierKeys {
    const char *prizes, *chanses, *w, *texts;
    std::vector<CasePrize> boxData::*list;
    std::vector<float> boxType::*thresholds;
    std::vector<countWin> boxType::*durations;
    std::vector<std::string> boxType::*lines;
};
// The order is part of the contract: tier(pos) takes entry pos - 1, so the bonus round must stay
// fourth, and ReadPrizes treats the first entry as the required one.
constexpr TierKeys kTiers[] = {
    {"prizes1", "chanses1", "w1", "texts1", &boxData::prizes1, &boxType::chanses1, &boxType::w1,
     &boxType::texts1},
    {"prizes2", "chanses2", "w2", "texts2", &boxData::prizes2, &boxType::chanses2, &boxType::w2,
     &boxType::texts2},
    {"prizes3", "chanses3", "w3", "texts3", &boxData::prizes3, &boxType::chanses3, &boxType::w3,
     &boxType::texts3},
    {"prizesBonus", "chansesBonus", "wBonus", "textBonus", &boxData::prizesBonus,
     &boxType::chansesBonus, &boxType::wBonus, &boxType::textBonus},
};

// These are the kinds for which StoreBoxPrize takes the amount from the text. The two lists have
// to agree, or a prize could pass the check in ReadTier and pay 0.
bool PaysAnAmount(type t) {
    return t == type::xp || t == type::kred || t == type::vb || t == type::crown;
}

// A draw must never land past the last threshold, so the chances are checked here, once. The
// first tier is required; the others may be missing or empty (not used).
void ReadTier(const DataJson& doc, const DataJson& table, DataReader& r, boxData& box,
              const TierKeys& k, bool required, bool machine) {
    const DataJson* list = r.Array(doc, k.prizes, required);
    // An optional tier that is absent ends here and keeps its lists empty, which is how the rest
    // of the code sees that it is not used.
    if (!list || !r.ok()) return;
    std::vector<CasePrize>& prizes = box.*k.list;
    for (const DataJson& p : *list) {
        CasePrize prize;
        r.Text(p, "picture", prize.picture, true);
        if (const DataJson* it = r.Object(p, "item", true)) ReadItem(*it, r, prize.prize);
        if (!r.ok()) return;
        prizes.push_back(std::move(prize));
    }
    boxType& t = box.boxItemText;
    std::vector<float>& chanses = t.*k.thresholds;
    std::vector<countWin>& w = t.*k.durations;
    std::vector<std::string>& texts = t.*k.lines;
    r.Floats(table, k.chanses, chanses, true);
    if (const DataJson* list = r.Array(table, k.w, true)) {
        for (const DataJson& e : *list) {
            // The range is tested on the 64-bit value before it is narrowed, so a huge number
            // cannot wrap into a valid duration.
            if (!e.is_number_integer() || e.get<int64_t>() < 0 ||
                e.get<int64_t>() > static_cast<int64_t>(countWin::forever))
                return r.Fail(k.w, "holds something that is not a duration 0..10");
            w.push_back(static_cast<countWin>(e.get<int32_t>()));
        }
    }
    // An entry that is not a string becomes an empty text instead of being left out, so the texts
    // after it keep the index of their prize.
    if (const DataJson* list = r.Array(table, k.texts))
        for (const DataJson& e : *list)
            texts.push_back(e.is_string() ? e.get<std::string>() : std::string());
    if (!r.ok()) return;
    const size_t n = prizes.size();
    // This has to come before the threshold checks, because chanses.back() needs at least one
    // element.
    if (n == 0) {
        if (required) r.Fail(k.prizes, "is empty");
        return;
    }
    if (chanses.size() != n || w.size() != n)
        return r.Fail("boxItemText", "does not give one chance and one duration per prize");
    // Thresholds 50, 80, 100 pass and 50, 40, 100 are refused. Equal neighbours are allowed and
    // give the later prize no chance.
    for (size_t j = 0; j < n; ++j)
        if (chanses[j] < 0.0f || (j > 0 && chanses[j] < chanses[j - 1]))
            return r.Fail(k.chanses, "is not a rising list of thresholds from 0");
    // The last threshold must be exactly 100, so that DrawPrize finds an index for each r up to
    // 100.
    if (chanses.back() != 100.0f) return r.Fail(k.chanses, "does not reach 100");
    // Missing texts become empty and surplus ones are cut, so one index fits the prizes, chances,
    // durations and texts alike.
    texts.resize(n);
    // The machine pays these prizes by their text.
    if (machine)
        for (size_t j = 0; j < n; ++j)
            if (PaysAnAmount(prizes[j].prize.itemType) && IntText(texts[j]).value_or(0) <= 0)
                return r.Fail(k.texts, "gives an amount prize without a positive whole amount");
}

void ReadPrizes(const DataJson& doc, DataReader& r, boxData& box) {
    const DataJson* table = r.Object(doc, "boxItemText", true);
    if (!table) return;
    // The presence of a later tier's key, even with an empty list, makes this a machine box. A
    // case has only the first tier, and its amount prizes need no text.
    const bool machine =
        doc.contains("prizes2") || doc.contains("prizes3") || doc.contains("prizesBonus");
    for (const TierKeys& k : kTiers)
        ReadTier(doc, *table, r, box, k, &k == &kTiers[0], machine);
    if (!r.ok() || box.prizesBonus.empty()) return;
    // A golden box draws among the last nine prizes of its better tier.
    const int32_t g = box.goldenTier();
    // Tier numbers start at 1, so g = 3 reports the key of kTiers[2], "prizes3". The rule applies
    // only to boxes that have bonus prizes.
    if (g > 0 && box.tier(g).prizes.size() < 9)
        r.Fail(kTiers[g - 1].prizes, "has fewer than the nine prizes a golden box needs");
}

}  // namespace

// The whole text must be the number: "12" and "-5" are read, while "", " 5", "+5" and "5a" give
// nullopt. So does "3000000000", which does not fit an int32.
std::optional<int32_t> IntText(std::string_view text) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// With duplicate ids the first offer wins. The pointer leads into the vector, so it holds only as
// long as the catalogue does.
const KamoOffer* KamoWeapon::Find(int32_t kamoId) const {
    for (const KamoOffer& k : kamos)
        if (k.id == kamoId) return &k;
    return nullptr;
}

const KamoWeapon* KamoCatalogue::Find(int32_t weaponId) const {
    for (const KamoWeapon& w : weapons)
        if (w.id == weaponId) return &w;
    return nullptr;
}

std::shared_ptr<const KamoCatalogue> KamoCatalogue::Load(std::string_view path) {
    // The result is never null, even for a missing asset, so callers only have to handle an empty
    // catalogue.
    return Cached<KamoCatalogue>(path, [&] { return ReadKamoCatalogue(path); });
}

namespace {

const NameList& KamoNameList() {
    auto list = Cached<NameList>("weapons/kamoName", [] {
        NameList l;
        pugi::xml_document doc;
        if (ReadDocument("weapons/kamoName", doc))
            for (pugi::xml_node k : doc.document_element().children("kamo")) {
                // Both lists get an entry for each element, even an empty one, so one index fits
                // both and a name without a translation does not shift the rest.
                l.names.emplace_back(k.child("name").text().get());
                l.namesEn.emplace_back(k.child("nameEn").text().get());
            }
        return l;
    });
    // The local pointer ends with this call, so the reference relies on the list staying
    // registered in Resources.
    return *list;
}

}  // namespace

const std::vector<std::string>& KamoNames() {
    return KamoNameList().names;
}

std::string_view KamoName(int32_t i) {
    const NameList& list = KamoNameList();
    if (i < 0 || static_cast<size_t>(i) >= list.names.size()) return "";
    return LocalName(list.names[i], list.namesEn[i]);
}

std::string_view DisplayName(const ShopSkin& s) {
    return LocalName(s.name, s.nameEn);
}

std::shared_ptr<const boxData> boxData::Load(std::string_view path) {
    // Cached is not used here because it would register a failed read. A refused box gives null,
    // is not kept, and is read again on the next call.
    if (auto found = Resources::Find<boxData>(path)) return found;
    std::string error;
    auto doc = ReadDataObject(path, error);
    if (!doc) {
        Log::Error(error);
        return nullptr;
    }
    DataReader r{std::string(path)};
    auto box = std::make_shared<boxData>();
    r.Text(*doc, "boxName", box->boxName, true);
    r.Text(*doc, "boxNameEn", box->boxNameEn);
    r.Int(*doc, "boxCl", box->boxCl, true, -1, 4);
    r.Int(*doc, "coin", box->coin, true, 0, 2);
    r.Text(*doc, "prices", box->prices, true);
    // A box without prizes1 is valid: it loads with its name, class and price, and all its tiers
    // stay empty.
    if (doc->contains("prizes1")) ReadPrizes(*doc, r, *box);
    // The reader collects failures from all the fields above, so a single test before registering
    // covers them.
    if (!r.ok()) {
        Log::Error(r.error());
        return nullptr;
    }
    Resources::Register<boxData>(std::string(path), box);
    return box;
}

std::string_view boxData::name() const {
    return Tr(boxName, boxNameEn.empty() ? boxName : boxNameEn);
}

boxData::Tier boxData::tier(int32_t pos) const {
    // The position is clamped: 0 reads tier 1 and 9 reads the bonus round. The returned struct
    // holds references into this box, so the box must outlive it.
    const TierKeys& k = kTiers[std::clamp(pos, 1, 4) - 1];
    const boxType& t = boxItemText;
    return {this->*k.list, t.*k.thresholds, t.*k.durations, t.*k.lines};
}

int32_t boxData::goldenTier() const {
    if (!prizes3.empty()) return 3;
    return prizes2.empty() ? 0 : 2;
}

const ShopPrice* ShopCatalogue::FindPrice(std::string_view name) const {
    for (const ShopPrice& p : prices)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<const ShopCatalogue> ShopCatalogue::Load() {
    // One key, "shop", stands for all four assets, so they are read together on the first call and
    // then shared.
    return Cached<ShopCatalogue>("shop", ReadShop);
}

}  // namespace kravix
