/*
 * Drives a store carousel in which one index, CurrentCar, picks the model, the detail panel, the
 * price and the stored unlock flag. NextPlayer and PreviousePlayer move the index and call
 * showEntry, which redraws everything from that index and the store. buyLogic compares the stored
 * coins with the price of the shown entry, takes the coins and sets the flag. The store holds the
 * true balance, and the label is a copy rewritten after each change made here.
 */
#include "menus/car_selection.h"

#include "menus/car_buy.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/text.h"
#include "state/pref_keys.h"
#include "state/stored_values.h"

namespace game {

ft::RunInstance<CarSelection> CarSelection::instance;

namespace {

// Accepts null, so callers can pass an unset handle's pointer or a missing child directly.
void setActive(ft::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The carousel walks children 0..TotalCars-1 of both lists; they must line up.
std::string checkCarousel(CarSelection& s) {
  // Tested before the cast below, which would turn a negative count into a huge unsigned one.
  if (s.TotalCars < 1) return "TotalCars is " + std::to_string(s.TotalCars) + "; at least 1 entry";
  const auto total = static_cast<size_t>(s.TotalCars);
  if (!s.Players) return "Players (the entries' models) is not set";
  if (s.Players->childCount() != total)
    return "TotalCars is " + std::to_string(total) + " but Players '" + s.Players->name() +
           "' has " + std::to_string(s.Players->childCount()) + " models";
  if (!s.CarsSpecs) return "CarsSpecs (the detail panels) is not set";
  if (s.CarsSpecs->childCount() != total)
    return "TotalCars is " + std::to_string(total) + " but CarsSpecs '" + s.CarsSpecs->name() +
           "' has " + std::to_string(s.CarsSpecs->childCount()) + " detail panels";
  // shownEntry returns null for a model without a CarBuy, and buyLogic then does nothing. This
  // check reports such a model by name instead.
  for (ft::GameObject* model : s.Players->children())
    if (!model->getComponent<CarBuy>()) return "model '" + model->name() + "' has no CarBuy";
  return {};
}

// NotEnoughFalse is scheduled by the name registered here, so a rename must also change the invoke
// calls.
const auto carSelectionReflection =
    ft::reflect<CarSelection>("CarSelection")
        .instance(&CarSelection::instance)
        .field("Players", &CarSelection::Players)
        .field("CarsSpecs", &CarSelection::CarsSpecs)
        .field("TotalCars", &CarSelection::TotalCars)
        .field("CurrentCar", &CarSelection::CurrentCar)
        .field("CashAmount", &CarSelection::CashAmount)
        .field("RikshawPrice", &CarSelection::RikshawPrice)
        .field("NotEnoughCashDailog", &CarSelection::NotEnoughCashDailog)
        .field("backButton", &CarSelection::backButton)
        .field("PrevCarButton", &CarSelection::PrevCarButton)
        .field("NextCarButton", &CarSelection::NextCarButton)
        .op("NextPlayer", &CarSelection::NextPlayer)
        .op("PreviousePlayer", &CarSelection::PreviousePlayer)
        .op("buyLogic", &CarSelection::buyLogic)
        .op("SelectedLevel", &CarSelection::SelectedLevel)
        .op("CloseNotEnoughCashDailogs", &CarSelection::CloseNotEnoughCashDailogs)
        .op("CloseSorryCashDailogs", &CarSelection::CloseSorryCashDailogs)
        .op("NotEnoughFalse", &CarSelection::NotEnoughFalse)
        .op("CostomizationFunBack", &CarSelection::CostomizationFunBack)
        .op("GiveVideoAddCoins", &CarSelection::GiveVideoAddCoins)
        .op("loadlevel1", &CarSelection::loadlevel1)
        .op("loadlevel2", &CarSelection::loadlevel2)
        .op("Back", &CarSelection::Back)
        .op("Back_MainMenu", &CarSelection::Back_MainMenu)
        .validate(checkCarousel);

}  // namespace

void CarSelection::start() {
  instance = this;
  world().time().timeScale = 1.0f;
  // The key named HighScore holds the coin balance that buyLogic spends.
  showBalance(world().prefs().getInt(keys::HighScore));
  // Entry 0 is marked unlocked on each start, so there is one entry that needs no purchase. This
  // has to be stored before showEntry reads the flag.
  world().prefs().setInt(keys::unlockKey(0), 1);
  world().log().info("Current car =" + std::to_string(CurrentCar));
  world().service<ft::DeviceService>().setScreenSleepTimeout(ft::DeviceService::kNeverSleep);
}

void CarSelection::showBalance(int32_t balance) {
  if (CashAmount) CashAmount->text = std::to_string(balance);
}

void CarSelection::showPricePanel(bool on) {
  // Switches the parent of the price label, so whatever else sits under that parent appears and
  // disappears with the number.
  if (RikshawPrice) setActive(RikshawPrice->gameObject().parent(), on);
}

CarBuy* CarSelection::shownEntry() const {
  // The negative test comes before the cast to an unsigned index, where -1 would become a huge
  // value.
  if (!Players || CurrentCar < 0) return nullptr;
  ft::GameObject* model = Players->child(static_cast<size_t>(CurrentCar));
  return model ? model->getComponent<CarBuy>() : nullptr;
}

void CarSelection::NextPlayer() {
  // Wraps at the end: with 5 entries, 2 goes to 3 and 4 goes to 0.
  CurrentCar = CurrentCar + 1 >= TotalCars ? 0 : CurrentCar + 1;
  showEntry();
}

void CarSelection::PreviousePlayer() {
  // Wraps at the start: with 5 entries, 0 goes to 4.
  CurrentCar = CurrentCar - 1 < 0 ? TotalCars - 1 : CurrentCar - 1;
  showEntry();
}

void CarSelection::showEntry() {
  // Hides every entry before showing one, so the previous index need not be known and a wrong
  // starting state in the scene is corrected as well.
  for (int i = 0; i < TotalCars; ++i) {
    if (Players) setActive(Players->child(i), false);
    if (CarsSpecs) setActive(CarsSpecs->child(i), false);
  }
  if (CurrentCar >= 0) {
    if (Players) setActive(Players->child(CurrentCar), true);
    if (CarsSpecs) setActive(CarsSpecs->child(CurrentCar), true);
  }
  world().log().info(std::to_string(CurrentCar));
  // Only the exact value 1 counts as unlocked; with any other value the price panel is shown.
  if (world().prefs().getInt(keys::unlockKey(CurrentCar)) == 1) {
    showPricePanel(false);
  } else {
    showPricePanel(true);
    CarBuy* entry = shownEntry();
    if (RikshawPrice && entry) RikshawPrice->text = std::to_string(entry->price);
  }
}

void CarSelection::buyLogic() {
  CarBuy* entry = shownEntry();
  if (!entry) return;
  auto& prefs = world().prefs();
  // Having exactly the price is enough: 500 coins buy an entry of 500 and leave 0.
  if (prefs.getInt(keys::HighScore) < entry->price) {
    setActive(NotEnoughCashDailog.get(), true);
    // Closes the dialog by itself after kDialogTime if the player does not.
    invoke("NotEnoughFalse", kDialogTime);
    return;
  }
  // The price is widened to 64 bits before the sign changes, since negating the lowest 32-bit
  // value would overflow. The label takes the returned balance, so it needs no second read.
  showBalance(addToStored(prefs, keys::HighScore, -static_cast<int64_t>(entry->price)));
  // This is the flag showEntry tests, so the entry stays unlocked when the carousel comes round to
  // it again.
  prefs.setInt(keys::unlockKey(CurrentCar), 1);
  showPricePanel(false);
}

void CarSelection::NotEnoughFalse() {
  setActive(NotEnoughCashDailog.get(), false);
  world().log().info("pichonn");
}

void CarSelection::CloseNotEnoughCashDailogs() {
  setActive(NotEnoughCashDailog.get(), false);
  invoke("NotEnoughFalse", kDialogTime);
}

void CarSelection::CloseSorryCashDailogs() { CloseNotEnoughCashDailogs(); }

void CarSelection::SelectedLevel() {
  world().log().info("Current Truck is = " + std::to_string(CurrentCar));
  // Browsing changes the index in memory alone; this is the step that writes the choice to the
  // store.
  world().prefs().setInt(keys::CurrentCar, CurrentCar);
}

void CarSelection::GiveVideoAddCoins() {
  // The reward is stored first and the label shows the resulting balance.
  showBalance(addToStored(world().prefs(), keys::HighScore, kVideoReward));
}

void CarSelection::CostomizationFunBack() {
  // Each of the three buttons may be unset in the scene; the helper skips those.
  setActive(backButton.get(), true);
  setActive(PrevCarButton.get(), true);
  setActive(NextCarButton.get(), true);
}

// Scenes are loaded by name here and in the methods below, so renaming a scene means changing its
// string too.
void CarSelection::loadlevel1() { world().loadSceneAsync("CityMap"); }

void CarSelection::loadlevel2() { world().loadSceneAsync("Tutorial"); }

void CarSelection::Back() { world().loadSceneAsync("LevelSelection"); }

void CarSelection::Back_MainMenu() { world().loadScene("MainMenu"); }

}  // namespace game
