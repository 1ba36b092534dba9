// SPDX-License-Identifier: MIT
// words.js -- how the page's sentences name symbols, entries and weights.
import { fixed } from "./views.js";

export const shownName = (name) => (name === "space" ? "the space" : name);
export const shownSymbol = (symbol) => (symbol === " " ? "the space" : symbol);
export const weightText = (weight) => (Number.isNaN(weight) ? "nan" : fixed(weight));

// "1 bit", "3 bits": a count and its noun, in the singular for one.
export const counted = (count, noun, plural = `${noun}s`) =>
    `${count} ${count === 1 ? noun : plural}`;
