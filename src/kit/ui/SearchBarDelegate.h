#pragma once
// What a search bar asks and tells its delegate. Every operation has a default (allow, or
// nothing).
#include <string>

namespace kit {

class SearchBar;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { return (void)searchBar, true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
  virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
  // After each typed, pasted or deleted change.
  virtual void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) {
    (void)searchBar, (void)searchText;
  }
  // The keyboard's search key. The keyboard stays up.
  virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
  virtual void searchBarCancelButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

}  // namespace kit
