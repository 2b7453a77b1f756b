// Reading a kept page: title, readable text without scripts or styles, entities, links.
#include "kit/net/HtmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HtmlDocumentTest, ReadableTextDropsTagsScriptsAndStylesAndDecodesEntities) {
  struct Case {
    const char* html;
    const char* text;
  };
  // Closing one paragraph and opening the next gives one line break between them, not two. A run
  // of spaces shrinks to one space, while a run holding a newline becomes a single newline.
  // Entities that can't be read stay as written, and a script that never closes swallows the rest
  // of the page.
  const Case cases[] = {
      {"<p>一</p><p>二</p>", "一\n二"},
      {"<P>A<BR>B</P>", "A\nB"},
      {"<script>alert('x')</script>正文<SCRIPT type=x>y()</SCRIPT>", "正文"},
      {"<style>p{color:red}</style><!-- 注释 <p>隐</p> -->可见", "可见"},
      {"<head><title>T</title></head><body>B</body>", "B"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &#20998;&#x4EAB; &nbsp;e &bogus; &#xZZ;", "a & b <c> \"d\" 分享 e &bogus; &#xZZ;"},
      {"  多   空格\t\n\n  行  ", "多 空格\n行"},
      {"<p>未闭合", "未闭合"},
      {"<script>never ends", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::HtmlDocument(c.html).readableText(), c.text) << c.html;
}

// The search for the semicolon has to be bounded: if it ran to the end of the text from each '&',
// a long row of them would take quadratic time.
TEST(HtmlDocumentTest, AnEntityIsReadOnlyWhereItsSemicolonFollowsWithinTheLongestName) {
  struct Case {
    std::string written;
    std::string decoded;
  };
  const std::string ampersands(1u << 20, '&');
  // "&ampamp;" stays whole since "ampamp" is no known name and the inner "amp;" has no '&' of its
  // own. In "&&&amp;&;&" only the third '&' starts an entity; the others are kept, which gives
  // "&&&&;&".
  const Case cases[] = {
      {"&#12345;", "\u3039"},
      {"&#1114111;&#x10FFFF;", "\U0010FFFF\U0010FFFF"},
      {"&#01114111;", "\U0010FFFF"},            // the longest name read: "#" and eight digits
      {"&#x0010FFFF;", "&#x0010FFFF;"},         // one letter longer: left as written
      {"&ampamp;&amp;", "&ampamp;&"},
      {"&&&amp;&;&", "&&&&;&"},
      {ampersands + "amp;", ampersands},          // a megabyte of '&' costs one pass
      {ampersands + ";", ampersands + ";"},
  };
  for (const auto& c : cases) {
    // The failure note quotes just the first 20 bytes, as two of the inputs are over a megabyte
    // long.
    EXPECT_EQ(kit::HtmlDocument::decodeEntities(c.written), c.decoded) << c.written.substr(0, 20);
  }
}

TEST(HtmlDocumentTest, TextWithBreaksKeepsLineAndParagraphBreaksOnly) {
  struct Case {
    const char* html;
    const char* text;
  };
  // Unlike readableText, a newline in the source counts as a plain space here, even one written as
  // &#10;. Each <br> gives one break and a paragraph boundary gives a blank line, but a <br> at
  // the edge of a block adds nothing: "甲<br></p></div>" followed by another div still yields
  // "甲\n\n乙".
  const Case cases[] = {
      {"<p>一</p><p>二</p>", "一\n\n二"},
      {"<P>A<BR>B</P>", "A\nB"},
      {"A<br/><br />B", "A\n\nB"},
      {"<div><p>甲<br></p></div>\n\n<div>乙</div>", "甲\n\n乙"},
      {"  多   空格\t\n\n  一 行 ", "多 空格 一 行"},
      {"<h1>标题</h1>正文<ul><li>一</li><li>二</li></ul>", "标题\n\n正文\n\n一\n\n二"},
      {"<br><p></p>只有<b>一</b>行<br><br>", "只有一行"},
      {"<script>x()</script><p>&lt;b&gt; &#10;&amp;</p>", "<b> &"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::HtmlDocument(c.html).textWithBreaks(), c.text) << c.html;
}

TEST(HtmlDocumentTest, TitleAndLinksAreReadAsWritten) {
  kit::HtmlDocument page(
      "<html><head><title> 雀鸣 &amp; 币 </title></head><body>"
      "<a href=\"lz:WeiXinShare&k1=A=B&amp;k2=C\">分享</a>"
      "<A class=x HREF='next.html'>下一<b>页</b></A>"
      "<a href=plain>无引号</a><a name=anchor>无地址</a><abbr>不是链接</abbr></body></html>");
  EXPECT_EQ(page.title(), "雀鸣 & 币");
  const auto links = page.links();
  // Three of the five elements count: an <a> without href is no link, and <abbr> merely starts
  // with the same letter.
  ASSERT_EQ(links.size(), 3u);
  // Entities in an address are decoded, so "&amp;k2" becomes "&k2", while the bare "&k1" stays as
  // it is.
  EXPECT_EQ(links[0].href, "lz:WeiXinShare&k1=A=B&k2=C");
  EXPECT_EQ(links[0].text, "分享");
  EXPECT_EQ(links[1].href, "next.html");
  EXPECT_EQ(links[1].text, "下一页");
  EXPECT_EQ(links[2].href, "plain");
  EXPECT_TRUE(kit::HtmlDocument("<p>no title</p>").title().empty());
}

TEST(HtmlDocumentTest, ALinkLeftOpenEndsWhereTheNextBegins) {
  // The document is a temporary that is gone after this statement, so the links must not point
  // into it.
  const auto links = kit::HtmlDocument("<a href=1>一<a href=2>二</a>三<a href=3>四<p>五").links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].text, "一");
  EXPECT_EQ(links[1].text, "二");
  // The last link is never closed and runs to the end of the page, taking the paragraph break with
  // it. 三 follows a closing tag and belongs to no link.
  EXPECT_EQ(links[2].text, "四\n五");

  // A page of open links holds each piece of its text once, however many links there are.
  std::string page;
  for (int i = 0; i < 20000; ++i) page += "<a href=x.html>链";
  std::size_t held = 0;
  for (const auto& link : kit::HtmlDocument(page).links()) held += link.text.size() + link.href.size();
  // With 链 as three bytes of UTF-8 this is 20000 * (3 + 6) = 180000 bytes. If each link ran on to
  // the end of the page, the texts alone would come to about 600 million.
  EXPECT_EQ(held, 20000u * (std::string("链").size() + std::string("x.html").size()));
}

}  // namespace

namespace {

// A page's blocks in short: "h1:标题", "p:一*粗*[链接](href)", "li2 1.:项", "img:src|alt|40x30",
// separated by " / ".
std::string blocksOf(const std::string& html) {
  std::string out;
  for (const auto& block : kit::HtmlDocument(html).blocks()) {
    if (!out.empty()) out += " / ";
    switch (block.kind) {
      case kit::HtmlBlock::Kind::Paragraph: out += "p:"; break;
      case kit::HtmlBlock::Kind::Heading: out += "h" + std::to_string(block.level) + ":"; break;
      case kit::HtmlBlock::Kind::ListItem: out += "li" + std::to_string(block.depth) + " " + block.marker + ":"; break;
      case kit::HtmlBlock::Kind::Image:
        out += "img:" + block.imageSource + "|" + block.imageAlt + "|" + std::to_string(int(block.imageWidth)) + "x" +
               std::to_string(int(block.imageHeight));
        break;
    }
    for (const auto& run : block.runs) {
      // The stars go inside the link's brackets, so a bold run in a link reads "[*页*](href)".
      const std::string text = run.bold ? "*" + run.text + "*" : run.text;
      out += run.isLink() ? "[" + text + "](" + run.href.str() + ")" : text;
    }
  }
  return out;
}

TEST(HtmlDocumentTest, BlocksReadAsAPageShowsThem) {
  struct Case {
    const char* html;
    const char* blocks;
  };
  // Neighbouring runs of equal style are joined, so <b> and <strong> side by side give one
  // "*粗也粗*", but a link that turns bold midway becomes two runs with the same address. A picture
  // splits its paragraph in two, one without a src is dropped, and a width in percent reads as 0.
  // Numbering restarts with each <ol>. Every byte that isn't valid UTF-8 becomes its own U+FFFD,
  // in text and addresses alike.
  const Case cases[] = {
      {"<h1>标题</h1><p>一段</p><h3>小节</h3>正文", "h1:标题 / p:一段 / h3:小节 / p:正文"},
      {"<p>  多   空格\n\t行 </p>", "p:多 空格 行"},
      {"<p>甲<br>乙<br/><br> 丙 </p>", "p:甲\n乙\n\n丙"},
      {"<br><p></p>  <div> </div>", ""},
      {"<p>普通<b>粗</b><strong>也粗</strong>再普通</p>", "p:普通*粗也粗*再普通"},
      {"<p>去<a href=\"next.html?a=1&amp;b=2\">下一<b>页</b></a>吧</p>",
       "p:去[下一](next.html?a=1&b=2)[*页*](next.html?a=1&b=2)吧"},
      {"<a name=x>没有地址</a>", "p:没有地址"},
      {"<ul><li>一</li><li>二<ul><li>深</li></ul></li></ul>", "li1 \u2022:一 / li1 \u2022:二 / li2 \u2022:深"},
      {"<ol><li>一</li><li>二</li></ol><ol><li>又一</li></ol>", "li1 1.:一 / li1 2.:二 / li1 1.:又一"},
      {"<li>无列表</li>", "li1 \u2022:无列表"},
      {"<p>前<img src=\" a.png \" alt=\"图 &amp; 文\" width=40 height=\"30\">后</p>",
       "p:前 / img:a.png|图 & 文|40x30 / p:后"},
      {"<img src=b.png width=50%><img alt=无地址>", "img:b.png||0x0"},
      {"<script>document.write('<p>x</p>')</script><style>p{}</style><p>留下</p>", "p:留下"},
      {"<p>未闭合<b>粗", "p:未闭合*粗*"},
      {"<h2>\xd5\xfb</h2><p>a\xff<a href=\"x\xfe.html\">b</a></p>",  // bytes of another encoding
       "h2:\uFFFD\uFFFD / p:a\uFFFD[b](x\uFFFD.html)"},
  };
  for (const auto& c : cases) EXPECT_EQ(blocksOf(c.html), c.blocks) << c.html;
}

// Each block's text (a picture's alt text) with the direction it is written in: "<" right to
// left, ">" left to right, "~" from its first letters.
std::string directionsOf(const std::string& html) {
  std::string out;
  for (const auto& block : kit::HtmlDocument(html).blocks()) {
    if (!out.empty()) out += " ";
    // A picture is shown by its alt text. Blocks are parted by one space, so the cases keep each
    // block's text to a single word.
    out += block.kind == kit::HtmlBlock::Kind::Image ? block.imageAlt : block.text();
    switch (block.direction) {
      case kit::WritingDirection::RightToLeft: out += "<"; break;
      case kit::WritingDirection::LeftToRight: out += ">"; break;
      case kit::WritingDirection::Natural: out += "~"; break;
    }
  }
  return out;
}

TEST(HtmlDocumentTest, ABlockIsWrittenInTheDirectionOfItsOwnOrTheNearestEnclosingDir) {
  struct Case {
    const char* html;
    const char* blocks;
  };
  // "auto" is a value of its own and stops inheritance, giving "~" inside an rtl body. An unknown,
  // empty or space-led value is ignored, so the enclosing "rtl" still holds. Letter case doesn't
  // matter. Once an element closes, the direction around it returns: in the second case b is ltr,
  // but c and d are rtl again.
  const Case cases[] = {
      {"<p dir=\"rtl\">Hello</p><p>after</p>", "Hello< after~"},
      {"<div dir=rtl><p>a</p><p dir=ltr>b</p>c<h2>d</h2></div><p>e</p>", "a< b> c< d< e~"},
      {"<html dir=RTL><body><ul><li>a<li dir=Ltr>b<li>c</ul></body></html>", "a< b> c<"},
      {"<body dir=rtl><p dir=auto>a</p><p dir=bogus>b</p><p dir=\"\">c</p><p dir=\" rtl\">d</p></body>", "a~ b< c< d<"},
      {"<p dir=rtl>a<p>b", "a< b~"},                                 // a paragraph left open
      {"<div dir=rtl><div>a</div>b</div>c", "a< b< c~"},             // an element within one of its name
      {"<ul><li dir=rtl>a<ul><li>b</ul><li>c</ul>", "a< b< c~"},     // an item left open ends at its list's next
      {"<div dir=rtl>a</p></span></li>b</div>", "a< b<"},            // end tags of nothing open
      {"<div dir=rtl><p>a<b dir=ltr>b</b></p><span dir=ltr>c</span></div>", "ab< c<"},  // runs set no block's
      {"<div dir=rtl><img src=x.png alt=a><img src=y.png alt=b dir=ltr></div>", "a< b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(directionsOf(c.html), c.blocks) << c.html;
}

}  // namespace
