// SPDX-License-Identifier: MIT
// words.js -- how the page's sentences name symbols, entries and weights.
import { fixed } from "./views.js";

export const shownName = (name) => (name === "space" ? "the space" : name);
export const shownSymbol = (symbol) => (symbol === " " ? "the space" : symbol);
export const weightText = (weight) => (Number.isNaN(weight) ? "nan" : fixed(weight));
