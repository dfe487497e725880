#pragma once
// The store carousel of the menu hub: steps through the entries (guns) with wrap-around,
// shows the price of a locked one, buys it with coins (setting its "UnlockR" flag), and
// opens the not-enough-coins dialog. Runs from its start step and from button taps.

#include <cstdint>

#include "platform/engine/core/component.h"

namespace ft {
class Text;
}

namespace game {

class CarBuy;

class CarSelection : public ft::Component {
 public:
  static constexpr float kDialogTime = 3.0f;
  static constexpr int kVideoReward = 500;

  // The most recently started carousel.
  static ft::RunInstance<CarSelection> instance;

  ft::Handle<ft::GameObject> Players;    // children: the entries' models, each with a CarBuy
  ft::Handle<ft::GameObject> CarsSpecs;  // child i: the detail panel of entry i
  int32_t TotalCars = 0;
  int32_t CurrentCar = 0;
  ft::Handle<ft::Text> CashAmount;
  ft::Handle<ft::Text> RikshawPrice;  // its parent is the price panel
  ft::Handle<ft::GameObject> NotEnoughCashDailog;
  ft::Handle<ft::GameObject> backButton;
  ft::Handle<ft::GameObject> PrevCarButton;
  ft::Handle<ft::GameObject> NextCarButton;

  void NextPlayer();
  void PreviousePlayer();
  void buyLogic();
  void SelectedLevel();
  void CloseNotEnoughCashDailogs();
  void CloseSorryCashDailogs();
  void NotEnoughFalse();
  void CostomizationFunBack();
  void GiveVideoAddCoins();
  void loadlevel1();
  void loadlevel2();
  void Back();
  void Back_MainMenu();

 protected:
  void start() override;

 private:
  void showEntry();
  void showPricePanel(bool on);
  void showBalance(int32_t balance);
  CarBuy* shownEntry() const;
};

}  // namespace game
